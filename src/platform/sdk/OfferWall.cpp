/*
 * Builds offer walls and records every request made of them before the implementation acts.
 * create() uses the factory tests install if one is set, else the default the platform installs,
 * else a wall that only logs. The constructor completes a delegate-configured setup from the live
 * delegate. open(), consumePoints() and checkPoints() each record the call and then call the
 * matching hook.
 */
#include "platform/sdk/OfferWall.h"

#include "platform/Log.h"
#include "platform/SecureFile.h"
#include "platform/Singletons.h"

using namespace Qt::StringLiterals;

namespace {
struct FactoryTag;
// Held as a resettable singleton, while defaultFactory() below is a plain static kept across
// resets.
OfferWall::Factory &factory() { return Singletons::resettable<FactoryTag, OfferWall::Factory>(); }

OfferWall::Factory &defaultFactory()
{
    static OfferWall::Factory installed;
    return installed;
}

// The wall of a platform that has none installed.
class AbsentOfferWall : public OfferWall
{
public:
    AbsentOfferWall(const OfferWallSetup &setup, QObject *parent)
        : OfferWall(setup, parent)
    {
    }

protected:
    void showWall(ViewController *, const OfferWallShow &) override
    {
        Log::write(u"no offer wall is installed: %1 opens nothing"_s.arg(setup().network));
    }
    void consume(int) override {}
};
} // namespace

QString offerWallKindName(OfferWallKind kind)
{
    switch (kind) {
    case OfferWallKind::ClassOperations:
        return u"class operations"_s;
    case OfferWallKind::ManagerAndWallClasses:
        return u"manager and wall classes"_s;
    case OfferWallKind::ConfiguredController:
        return u"configured wall controller"_s;
    case OfferWallKind::Manager:
        return u"manager"_s;
    case OfferWallKind::PlainFunctions:
        return u"plain functions"_s;
    case OfferWallKind::DelegateConfigured:
        return u"delegate-configured"_s;
    case OfferWallKind::WallController:
        return u"wall controller"_s;
    case OfferWallKind::SelfPushingController:
        return u"self-pushing wall controller"_s;
    case OfferWallKind::WallObject:
        return u"wall object"_s;
    case OfferWallKind::PointsController:
        return u"points controller"_s;
    case OfferWallKind::ReportedController:
        return u"reported wall controller"_s;
    }
    // Reached only for a value outside the enumeration; it gives an empty name.
    return {};
}

QString OfferWallSetup::identifier(const QString &role) const
{
    // With duplicate roles the first pair wins, and a missing role gives an empty string; option()
    // follows the same rule.
    for (const auto &pair : identifiers)
        if (pair.first == role)
            return pair.second;
    return {};
}

QString OfferWallSetup::option(const QString &name) const
{
    for (const auto &pair : options)
        if (pair.first == name)
            return pair.second;
    return {};
}

// Defaults: empty key and user id, log mode off, and every report ignored.
QString OfferWallDelegate::offerWallAppKey(OfferWall *) { return {}; }
QString OfferWallDelegate::offerWallUserId(OfferWall *) { return {}; }
bool OfferWallDelegate::offerWallLogMode(OfferWall *) { return false; }
void OfferWallDelegate::offerWallPointsChecked(OfferWall *, int) {}
void OfferWallDelegate::offerWallPointsConsumed(OfferWall *, int) {}
void OfferWallDelegate::offerWallScoreReceived(OfferWall *, int) {}
void OfferWallDelegate::offerWallSpendResult(OfferWall *, bool) {}
void OfferWallDelegate::offerWallSpendFailed(OfferWall *) {}

OfferWall::OfferWall(const OfferWallSetup &setup, QObject *parent)
    : QObject(parent)
    , m_setup(setup)
{
    if (m_setup.kind != OfferWallKind::DelegateConfigured)
        return;
    // These SDKs learn the account from their delegate, once, when they start.
    if (OfferWallDelegate *d = m_setup.liveDelegate()) {
        m_setup.identifiers.append({u"appKey"_s, d->offerWallAppKey(this)});
        m_setup.userId = d->offerWallUserId(this);
        m_setup.options.append({u"logMode"_s, d->offerWallLogMode(this) ? u"YES"_s : u"NO"_s});
    }
}

OfferWall *OfferWall::create(const OfferWallSetup &setup, QObject *parent)
{
    // A set factory is used even if it returns null; only an empty function falls through.
    if (const Factory &f = factory())
        return f(setup, parent);
    if (const Factory &f = defaultFactory())
        return f(setup, parent);
    return new AbsentOfferWall(setup, parent);
}

void OfferWall::setDefaultFactory(Factory f) { defaultFactory() = std::move(f); }
void OfferWall::setFactory(Factory f) { factory() = std::move(f); }

void OfferWall::open(ViewController *host, const OfferWallShow &show)
{
    // Recorded before showWall(), so openings() lists each attempt even when nothing is shown.
    m_openings.append({host, show});
    showWall(host, show);
}

void OfferWall::consumePoints(int points)
{
    // Recorded at once, so consumed() lists the request before consume() has run.
    m_consumed.append(points);
    // The wall gives the points up only once what was written down for them is on disk.
    SecureFile::whenWritten(this, [this, points] { consume(points); });
}

void OfferWall::checkPoints()
{
    // Counted even when queryBalance() is the base's no-op.
    ++m_checks;
    queryBalance();
}
