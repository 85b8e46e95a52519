#include "platform/sdk/ShareSdk.h"

#include "platform/ActionSheet.h"
#include "platform/Singletons.h"

using namespace Qt::StringLiterals;

namespace {
std::unique_ptr<ShareSdk> &current()
{
    static std::unique_ptr<ShareSdk> s;
    return s;
}
QString &analyticsKey()
{
    static QString k;
    return k;
}
} // namespace

ShareSdk &ShareSdk::instance()
{
    if (!current()) {
        current() = std::make_unique<ShareSdk>();
        Singletons::onReset([] {
            current().reset();
            analyticsKey().clear();
        });
    }
    return *current();
}

void ShareSdk::setInstance(std::unique_ptr<ShareSdk> sdk)
{
    const bool fresh = !current();
    current() = std::move(sdk);
    if (fresh && current())
        Singletons::onReset([] { current().reset(); });
}

void ShareSdk::showShareSheet(const Content &content, const QStringList &platforms, Completion done)
{
    const QStringList list = platforms.isEmpty() ? m_platforms : platforms;
    m_lastShared = content;
    m_lastTargets = list;
    ActionSheet::show(u"分享到"_s, list, [list, done](int index) {
        if (done)
            done({index >= 0 ? 200 : 0, index >= 0 ? list.value(index) : QString()});
    });
}

void ShareSdk::post(const QStringList &platforms, const Content &content, Completion done)
{
    m_lastShared = content;
    m_lastTargets = platforms;
    if (done)
        done({200, platforms.value(0)});
}

void Analytics::startWithAppKey(const QString &appKey) { analyticsKey() = appKey; }
QString Analytics::startedAppKey() { return analyticsKey(); }
