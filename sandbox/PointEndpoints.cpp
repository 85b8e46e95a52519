// Offer-wall points: the point query after a wall was opened, and the finish reports of
// wall SDKs (and of the daily liveness reward).
#include "protocol/Saturating.h"
#include "sandbox/DailyStore.h"
#include "sandbox/EndpointTable.h"
#include "sandbox/FinishReport.h"
#include "sandbox/Service.h"

#include "protocol/ErrorCodes.h"
#include "protocol/ReplyFields.h"

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace Sandbox {

namespace {

const QString kLivenessShort = u"您的今日活跃度不足100%,不能领取奖励。加油哦～"_s;
const QString kLivenessClaimed = u"今天的活跃度奖励已经领过了"_s;

constexpr int kFirstWall = 211;
constexpr int kLastWall = 230;
constexpr qint64 kMaxReportPoints = 1000000;
// A report may wait on the phone (a failure, the device-change gate) and be sent days later;
// one dated a month back is no such report any more.
constexpr qint64 kMaxReportAgeMSecs = 30LL * 24 * 3600 * 1000;

ApiReply pointReply(qint64 points, bool doubled)
{
    return ApiReply::json(QJsonObject{{ReplyField::point, points}, {ReplyField::isDouble, doubled ? 1 : 0}});
}

ApiReply selectPoint(Service &service, const ApiCall &call)
{
    bool ok = false;
    const int wall = call.text(Param::taskId).toInt(&ok);
    if (!ok)
        return pointReply(0, false);
    const PointStore::Payout payout = service.points().takeWallCredits(call.request.sessionUser, wall);
    return pointReply(payout.points, payout.doubled);
}

// The daily liveness reward comes as a report of task "100". What it pays is ours to decide,
// whatever amount the report names, and only for a full liveness, once a day; the report
// carries no imsi, and the liveness is measured here, so the device is not what is checked.
ApiReply livenessReward(Service &service, const User &user)
{
    const auto day = DailyStore::dayOf(service.nowMSecs());
    switch (service.daily().claimLiveness(user.id, day, Protocol::kLivenessPoints)) {
    case DailyStore::Outcome::Granted:
        return pointReply(Protocol::kLivenessPoints, false);
    case DailyStore::Outcome::Refused:
        return ApiReply::error(kLivenessShort);
    case DailyStore::Outcome::Already:
        return ApiReply::error(kLivenessClaimed);
    case DailyStore::Outcome::NoUser:
        return ApiReply::error(ErrorCode::userTaskError);
    case DailyStore::Outcome::Failed:
        break;
    }
    return ApiReply::error(ErrorCode::serverError, 500);
}

ApiReply finishReport(Service &service, const ApiCall &call)
{
    const qint64 now = service.nowMSecs();

    const auto report = FinishReport::decipher(call.text(Param::data), service.reportKey());
    if (!report)
        return ApiReply::error(ErrorCode::userTaskError);
    const auto user = service.users().byId(call.request.sessionUser);
    if (!user || user->banned)
        return ApiReply::error(ErrorCode::userTaskError);
    if (report->taskId == QStringView(Protocol::kLivenessTaskId))
        return livenessReward(service, *user);
    if (!user->isOwnDevice(report->imei, report->imsi))
        return ApiReply::error(ErrorCode::userTaskError);

    bool wallOk = false, pointsOk = false, timeOk = false;
    const int wall = report->taskId.toInt(&wallOk);
    const qint64 points = report->rewardPoint.toLongLong(&pointsOk);
    const qint64 time = report->time.toLongLong(&timeOk);
    if (!wallOk || wall < kFirstWall || wall > kLastWall || !pointsOk || points < 1 || points > kMaxReportPoints
        || !timeOk || time > Saturating::add(now, service.tokenWindowMSecs()) || time < now - kMaxReportAgeMSecs)
        return ApiReply::error(ErrorCode::userTaskError);

    const bool doubled = service.doublePoints();
    const qint64 credited = doubled ? Saturating::add(points, points) : points;
    switch (service.points().creditReport(user->id, report->time, wall, credited, now)) {
    case PointStore::ReportResult::Credited:
        return pointReply(credited, doubled);
    case PointStore::ReportResult::Replayed:
        // Credited the first time: a resend whose reply was lost is settled, with nothing more.
        return pointReply(0, false);
    case PointStore::ReportResult::Clash:
        return ApiReply::error(ErrorCode::userTaskError);
    case PointStore::ReportResult::Failed:
        break;
    }
    return ApiReply::error(ErrorCode::serverError, 500);
}

} // namespace

void addPointEndpoints(EndpointTable &table, Service &service)
{
    table.addKeyed(u"GET"_s, Api::selectPoint, {Guard::Session},
                   [&service](const ApiCall &call) { return selectPoint(service, call); });
    table.addKeyed(u"POST"_s, Api::finishUserTask1001, {Guard::Session, Guard::FinishToken},
                   [&service](const ApiCall &call) { return finishReport(service, call); });
}

} // namespace Sandbox
