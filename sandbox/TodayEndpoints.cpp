// The "more" menu's requests: what the user earned today, and signing out.
#include "sandbox/EndpointTable.h"
#include "sandbox/Saturating.h"
#include "sandbox/Service.h"
#include "sandbox/TokenCheck.h"

#include <QDateTime>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace Sandbox {

namespace {

const QString kSessionError = u"session_error"_s;
const QString kTokenError = u"token_error"_s;

struct Day {
    qint64 fromMSecs = 0;
    qint64 toMSecs = 0;
};

// The service's users live in China: their day starts at midnight China time.
Day chinaDayOf(qint64 msecs)
{
    const QTimeZone china(8 * 3600);
    const QDate date = QDateTime::fromMSecsSinceEpoch(msecs, china).date();
    const qint64 from = QDateTime(date, QTime(0, 0), china).toMSecsSinceEpoch();
    return {from, QDateTime(date.addDays(1), QTime(0, 0), china).toMSecsSinceEpoch()};
}

bool commonTokenOk(Service &service, const ApiCall &call)
{
    return TokenCheck::plainTokenOk(call.text(u"token"_s), service.commonTimeTable(), service.nowMSecs(),
                                    service.tokenWindowMSecs());
}

ApiReply earnedToday(Service &service, const ApiCall &call)
{
    if (!commonTokenOk(service, call))
        return ApiReply::error(kTokenError);
    if (!call.hasSession())
        return ApiReply::error(kSessionError);
    const Day today = chinaDayOf(service.nowMSecs());
    const QString &user = call.request.sessionUser;
    const PointStore::Earned walls = service.points().earnedBetween(user, today.fromMSecs, today.toMSecs);
    const OrderStore::Rewarded shares = service.orders().shareRewardsBetween(user, today.fromMSecs, today.toMSecs);
    return ApiReply::json(QJsonObject{{u"sum"_s, saturatingAdd(walls.points, shares.points)},
                                      {u"count"_s, saturatingAdd(walls.tasks, shares.count)}});
}

ApiReply logOut(Service &service, const ApiCall &call)
{
    if (!commonTokenOk(service, call))
        return ApiReply::error(kTokenError);
    if (!call.hasSession() || !service.sessions().end(call.request.sessionId))
        return ApiReply::error(kSessionError);
    return ApiReply::json(QJsonObject{{u"result"_s, u"ok"_s}});
}

} // namespace

void addTodayEndpoints(EndpointTable &table, Service &service)
{
    table.add(u"GET"_s, Api::findCurrentPoint, [&service](const ApiCall &call) { return earnedToday(service, call); });
    table.add(u"GET"_s, Api::usersLogOut, [&service](const ApiCall &call) { return logOut(service, call); });
}

} // namespace Sandbox
