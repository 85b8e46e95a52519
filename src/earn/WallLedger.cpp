#include "earn/WallLedger.h"

#include "earn/OfferWallSettings.h"
#include "earn/QudaoUtil.h"
#include "earn/WallReward.h"
#include "earn/model/PendingScoreReports.h"
#include "net/HttpUtil.h"
#include "net/RequestFeedback.h"
#include "platform/Clock.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/Singletons.h"
#include "platform/sdk/OfferWall.h"
#include "protocol/ApiNames.h"
#include "protocol/ReplyFields.h"
#include "store/DataUtil.h"
#include "store/JsonValue.h"
#include "store/KorBusinessContext.h"
#include "store/KorConfigDeviceInfo.h"

#include <QHash>
#include <algorithm>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace {
using Ledgers = QHash<QString, std::shared_ptr<WallLedger>>;
Ledgers &ledgers()
{
    static Ledgers all;
    static bool registered = false;
    if (!registered) {
        registered = true;
        Singletons::onReset([] {
            all.clear();
            registered = false;
        });
    }
    return all;
}
} // namespace

WallLedger::WallLedger(const QString &wallId)
    : m_wallId(wallId)
    , m_relogin(this, {SilentReLogin::Form::Full, SilentReLogin::Trigger::SessionErrorReply,
                       [] { RequestFeedback::current().tell(u"登录成功"_s, u"重新进入该页面"_s, {Reply::kOk}, {}); }})
{
}

WallLedger::~WallLedger() = default;

WallLedger &WallLedger::forWall(const QString &wallId)
{
    Ledgers &all = ledgers();
    auto it = all.find(wallId);
    if (it == all.end())
        it = all.insert(wallId, std::shared_ptr<WallLedger>(new WallLedger(wallId)));
    return **it;
}

void WallLedger::begin()
{
    m_currentScore = 0;
    m_currentReportTime.clear();
    m_consumingReportTime.clear();
    m_strDate.clear();
    checkPointErrorPoint();
}

void WallLedger::appeared()
{
    m_relogin.noteAppearance();
    if (HttpUtil::checkSessionTimeout()) {
        DataUtil::wrtiteInteger(Clock::currentSecsSinceEpoch(), u"session_last_date"_s);
        executeLoginAction();
        return;
    }
    selectPoint();
}

void WallLedger::markOpened() { QudaoUtil::setSelectPoint(m_wallId); }

void WallLedger::started(OfferWall *wall)
{
    if (wall)
        wall->checkPoints();
}

void WallLedger::selectPoint()
{
    // The device-change counter is consulted only for an opened wall.
    if (QudaoUtil::getSelectPoint(m_wallId) == u"true"_s && DataUtil::checkKeychainIDfa() != 1) {
        // Takes the wall's credits: a resend of the query must not find them gone.
        HttpUtil::get(Api::selectPoint, this)
            .quiet()
            .idempotent()
            .send({{Param::taskId, m_wallId},
                   {Param::imei, KorConfigDeviceInfo::getDeviceID()},
                   {Param::imsi, Device::instance().sharedDeviceIdentifier()}});
        QudaoUtil::clearSelectPoint(m_wallId);
        return;
    }
    emit ready();
}

void WallLedger::httpOk(const HttpResult &result)
{
    if (m_relogin.loginReply(result))
        return;
    if (result.resultType != Api::selectPoint)
        return;
    if (const auto reply = m_relogin.ownReply(result)) {
        // The whole points are booked, as they are announced; a query that found none counts
        // no task.
        if (const qint64 point = JsonValue::intValue(reply->object().value(ReplyField::point)); point > 0)
            WallReward::credit(QJsonValue(point), reply->object());
        emit ready();
    }
}

void WallLedger::checkPointErrorPoint()
{
    QList<ScoreReport> due;
    const auto pending = PendingScoreReports::all();
    for (const ScoreReport &r : pending)
        if (r.checksOut() && !PendingScoreReports::isSending(r.time))
            due.append(r);
    if (due.isEmpty())
        return;
    // A device that changed more than once sends nothing; the reports stay stored.
    if (DataUtil::checkKeychainIDfa() == 1)
        return;
    // Each report carries its own points and wall; the current score stays the wall SDK's,
    // or a refused resend would leave its points there to be reported a second time.
    for (const ScoreReport &r : std::as_const(due))
        excecuteTransctionForFinishedTheScoreWallError(r);
}

void WallLedger::excecuteTransctionForFinishedTheScoreWall(const QString &points)
{
    m_strDate = ScoreReport::nextTime();
    if (m_currentScore < 1)
        m_currentScore = static_cast<int>(JsonValue::intValue(points));
    if (m_currentScore < 1)
        return;
    // These points already went into a report: that one copy is resent until it is
    // settled, never joined by a second.
    if (!m_currentReportTime.isEmpty()) {
        Log::write(u"finish report: these points are already reported"_s);
        return;
    }
    const ScoreReport report = ScoreReport::make(m_wallId, points, m_strDate);
    m_currentReportTime = report.time;
    ScoreReportRequest::send(report, false, this);
}

void WallLedger::excecuteTransctionForFinishedTheScoreWallError(const ScoreReport &report)
{
    m_strDate = report.time;
    if (JsonValue::intValue(report.points) < 1)
        return;
    ScoreReportRequest::send(report, true, this);
}

void WallLedger::executeLoginAction() { m_relogin.executeLoginAction(); }

void WallLedger::scoreReportNeedsLogin() { executeLoginAction(); }

void WallLedger::scoreReportSucceeded(const ScoreReport &report)
{
    if (report.time == m_currentReportTime) {
        m_currentScore = 0;
        m_currentReportTime.clear();
    }
    emit ready();
}

QString WallLedger::offerWallAppKey(OfferWall *)
{
    return OfferWallSettings::instance().identifier(static_cast<int>(JsonValue::intValue(m_wallId)), u"appKey"_s);
}

QString WallLedger::offerWallUserId(OfferWall *) { return KorBusinessContext::sharedInstance().getUserId(); }

bool WallLedger::offerWallLogMode(OfferWall *) { return false; }

void WallLedger::offerWallPointsChecked(OfferWall *wall, int balance)
{
    Log::write(u"offer wall balance: %1"_s.arg(balance));
    settleHeldReports(balance);
    if (balance < 1 || !wall || !m_consumingReportTime.isEmpty())
        return;
    m_currentScore = balance;
    m_currentReportTime.clear(); // new points: a report of their own
    // Written down before the wall gives the points up, so a kill in between loses nothing.
    const ScoreReport report = ScoreReport::make(m_wallId, QString::number(balance), ScoreReport::nextTime());
    PendingScoreReports::hold(report);
    m_consumingReportTime = report.time;
    wall->consumePoints(balance);
}

void WallLedger::offerWallPointsConsumed(OfferWall *, int remaining)
{
    const QString time = std::exchange(m_consumingReportTime, QString());
    if (remaining != 0) {
        Log::write(u"offer wall: consuming points failed, %1 left"_s.arg(remaining));
        PendingScoreReports::unhold(time); // the wall keeps the points: nothing to report
        return;
    }
    const auto held = PendingScoreReports::held();
    const auto report =
        std::find_if(held.cbegin(), held.cend(), [&time](const ScoreReport &r) { return r.time == time; });
    if (report == held.cend()) {
        excecuteTransctionForFinishedTheScoreWall(QString::number(m_currentScore));
        return;
    }
    m_strDate = report->time;
    m_currentReportTime = report->time;
    ScoreReportRequest::send(*report, false, this); // stored as pending before it is unheld
    PendingScoreReports::unhold(time);
}

void WallLedger::settleHeldReports(int balance)
{
    const auto held = PendingScoreReports::held();
    for (const ScoreReport &r : held) {
        if (r.wallId != m_wallId || r.time == m_consumingReportTime)
            continue;
        // Killed before the wall answered: points still on the wall were never consumed and
        // are reported afresh; points gone from it were consumed and go out now.
        if (r.checksOut() && !PendingScoreReports::contains(r.time) && balance < JsonValue::intValue(r.points)) {
            Log::write(u"finish report: a held report goes out"_s);
            ScoreReportRequest::send(r, false, this);
        }
        PendingScoreReports::unhold(r.time);
    }
}

void WallLedger::offerWallScoreReceived(OfferWall *, int score)
{
    if (score > 0) {
        m_currentScore = score;
        m_currentReportTime.clear(); // new points: a report of their own
    }
}

void WallLedger::offerWallSpendResult(OfferWall *, bool ok)
{
    if (ok)
        excecuteTransctionForFinishedTheScoreWall(QString::number(m_currentScore));
    else
        Log::write(u"offer wall: spending points failed"_s);
}

void WallLedger::offerWallSpendFailed(OfferWall *) { Log::write(u"offer wall: spending points failed"_s); }
