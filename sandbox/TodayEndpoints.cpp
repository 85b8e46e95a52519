// The "more" menu's requests: what the user earned today, and signing out.
#include "protocol/Saturating.h"
#include "sandbox/EndpointTable.h"
#include "sandbox/Service.h"

#include "protocol/ErrorCodes.h"
#include "protocol/ReplyFields.h"

#include <QDateTime>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace Sandbox {

namespace {

// The start and end of one day, in epoch milliseconds.
struct Day {
    qint64 fromMSecs = 0;
    qint64 toMSecs = 0;
};

// The service's users live in China: their day starts at midnight China time.
Day chinaDayOf(qint64 msecs)
{
    // The offset is a fixed UTC+8 with no daylight saving, so every day lasts 24 hours. For
    // example, 23:30 UTC falls on the next date at UTC+8, so its day begins at 16:00 UTC of the
    // same UTC date.
    const QTimeZone china(8 * 3600);
    const QDate date = QDateTime::fromMSecsSinceEpoch(msecs, china).date();
    const qint64 from = QDateTime(date, QTime(0, 0), china).toMSecsSinceEpoch();
    return {from, QDateTime(date.addDays(1), QTime(0, 0), china).toMSecsSinceEpoch()};
}

ApiReply earnedToday(Service &service, const ApiCall &call)
{
    // Both stores are asked with the same day bounds, and their points and counts are added with
    // saturation so the totals cap rather than overflow.
    const Day today = chinaDayOf(service.nowMSecs());
    const QString &user = call.request.sessionUser;
    const PointStore::Earned walls = service.points().earnedBetween(user, today.fromMSecs, today.toMSecs);
    const OrderStore::Rewarded shares = service.orders().shareRewardsBetween(user, today.fromMSecs, today.toMSecs);
    return ApiReply::json(QJsonObject{{ReplyField::sum, Saturating::add(walls.points, shares.points)},
                                      {ReplyField::count, Saturating::add(walls.tasks, shares.count)}});
}

ApiReply logOut(Service &service, const ApiCall &call)
{
    // When ending the session reports failure, the reply is the session error instead of the ok
    // result.
    if (!service.sessions().end(call.request.sessionId))
        return ApiReply::error(ErrorCode::sessionError);
    return ApiReply::json(QJsonObject{{u"result"_s, u"ok"_s}});
}

} // namespace

void addTodayEndpoints(EndpointTable &table, Service &service)
{
    // Both requests share the same guard list: a client token and a session.
    const QList<Guard> guards{Guard::ClientToken, Guard::Session};
    table.add(u"GET"_s, Api::findCurrentPoint, guards,
              [&service](const ApiCall &call) { return earnedToday(service, call); });
    table.add(u"GET"_s, Api::usersLogOut, guards, [&service](const ApiCall &call) { return logOut(service, call); });
}

} // namespace Sandbox
