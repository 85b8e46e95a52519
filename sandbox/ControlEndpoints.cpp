/*
 * Dispatches the sandbox control requests by name to the Server. Each branch reads its parameters
 * from the query pairs, asks the server to change or report state, and turns the outcome into a
 * JSON reply or into an error with a status code. "points" is answered for any method, every other
 * name needs POST, and an unknown name gets notFound with 404. Branches that change a user's
 * points reply with the user's current counters through pointsOf, so a script sees the effect of
 * its change in the same call.
 */
#include "sandbox/ControlEndpoints.h"

#include "sandbox/Server.h"

#include "protocol/ApiNames.h"
#include "protocol/ErrorCodes.h"

using namespace Qt::StringLiterals;

namespace Sandbox {

namespace {

// Returns the value of the first pair with the name, so a repeated parameter keeps its first
// value. nullopt tells a missing parameter apart from an empty one.
std::optional<QString> valueOf(const QList<RecordedRequest::Pair> &params, const QString &name)
{
    for (const auto &p : params)
        if (p.first == name)
            return p.second;
    return std::nullopt;
}

ApiReply ok() { return ApiReply::json(QJsonObject{{u"ok"_s, true}}); }

// Reports the user's four point and task counters. An unknown id gives no_such_user with 404.
ApiReply pointsOf(Server &server, const QString &userId)
{
    const auto u = server.user(userId);
    if (!u)
        return ApiReply::error(u"no_such_user"_s, 404);
    return ApiReply::json(QJsonObject{{UserField::id, u->id},
                                      {UserField::availablePointsCount, u->availablePointsCount},
                                      {UserField::pointsCount, u->pointsCount},
                                      {UserField::tasksCount, u->tasksCount}});
}

// An amount a control request gives; 0 when left out, nullopt when it is no whole number.
std::optional<qint64> amount(const std::optional<QString> &text)
{
    // For example, no text gives 0, "25" gives 25, and "2x" or "" gives nullopt.
    if (!text)
        return 0;
    bool ok = false;
    const qint64 value = text->toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

} // namespace

ApiReply handleControl(Server &server, const QString &method, const QString &name,
                       const QList<RecordedRequest::Pair> &params)
{
    // Missing parameters read as empty strings here. Steps that must tell missing from empty call
    // valueOf directly.
    const auto arg = [&params](const char16_t *key) {
        return valueOf(params, QString::fromUtf16(key)).value_or(QString());
    };
    // This is checked before the method test, so a GET can read points while every change below
    // needs POST.
    if (name == u"points"_s)
        return pointsOf(server, arg(u"user"));
    if (method != u"POST"_s)
        return ApiReply::error(ErrorCode::methodNotAllowed, 405);

    if (name == u"credit"_s) {
        bool wallOk = false, pointsOk = false;
        const int wall = arg(u"wall").toInt(&wallOk);
        const qint64 points = arg(u"points").toLongLong(&pointsOk);
        // Both numbers must parse and points must be at least 1 before the server is asked. For
        // example, points=0 is refused without reaching the server, and a refusal from creditWall
        // gives the same credit_refused 400.
        if (!wallOk || !pointsOk || points < 1 || !server.creditWall(arg(u"user"), wall, points))
            return ApiReply::error(u"credit_refused"_s, 400);
        return pointsOf(server, arg(u"user"));
    }
    if (name == u"users"_s) {
        const auto u = server.createUser(arg(u"mobile"), arg(u"password"), arg(u"imei"));
        return u ? ApiReply::json(u->toRecord()) : ApiReply::error(u"user_refused"_s, 400);
    }
    if (name == u"ban"_s) {
        // Any text but the exact "0", including a missing parameter, bans the user. banned=0 lifts
        // the ban.
        const bool banned = arg(u"banned") != u"0"_s;
        return server.banUser(arg(u"user"), banned) ? ok() : ApiReply::error(u"no_such_user"_s, 404);
    }
    if (name == u"version"_s) {
        if (arg(u"name").isEmpty())
            return ApiReply::error(u"name_missing"_s, 400);
        // content and url are passed as optionals, so leaving them out differs from sending them
        // empty.
        server.setVersion(arg(u"name"), valueOf(params, u"content"_s), valueOf(params, u"url"_s));
        return ok();
    }
    if (name == u"tasks"_s) {
        // A missing points parameter counts as 0. One that is not a whole number refuses the task
        // before the server is asked.
        const auto points = amount(valueOf(params, u"points"_s));
        if (!points || !server.addFinishedTask(arg(u"user"), arg(u"name"), *points))
            return ApiReply::error(u"task_refused"_s, 400);
        return pointsOf(server, arg(u"user"));
    }
    if (name == u"orders"_s) {
        const auto order = server.addOrder(arg(u"user"), arg(u"item"), arg(u"status"), arg(u"account"));
        if (!order)
            return ApiReply::error(u"order_refused"_s, 400);
        // The order id is sent as a string, and the item name goes in the withdrawType field.
        return ApiReply::json(QJsonObject{{OrderField::id, QString::number(order->id)},
                                          {OrderField::withdrawType, order->itemName},
                                          {OrderField::status, order->status}});
    }
    if (name == u"invitees"_s) {
        const auto reward = amount(valueOf(params, u"reward"_s));
        const auto points = amount(valueOf(params, u"points"_s));
        // The server is only asked when both amounts parse, and either amount left out counts as
        // 0.
        const auto invitee = reward && points ? server.addInvitee(arg(u"user"), *reward, *points) : std::nullopt;
        return invitee ? ApiReply::json(invitee->toRecord()) : ApiReply::error(u"invitee_refused"_s, 400);
    }
    if (name == u"chests"_s) {
        return server.addChestDraw(arg(u"user"), arg(u"prize")) ? ok() : ApiReply::error(u"chest_refused"_s, 400);
    }
    if (name == u"level"_s) {
        const auto level = amount(valueOf(params, u"level"_s));
        return level && server.setLevel(arg(u"user"), *level) ? ok() : ApiReply::error(u"level_refused"_s, 400);
    }
    if (name == u"double"_s) {
        // Only the exact text "1" turns double points on. Any other value, or none, turns them
        // off.
        server.setDoublePoints(arg(u"on") == u"1"_s);
        return ok();
    }
    return ApiReply::error(ErrorCode::notFound, 404);
}

} // namespace Sandbox
