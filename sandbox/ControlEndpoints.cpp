#include "sandbox/ControlEndpoints.h"

#include "sandbox/Server.h"

#include "protocol/ApiNames.h"

using namespace Qt::StringLiterals;

namespace Sandbox {

namespace {

std::optional<QString> valueOf(const QList<RecordedRequest::Pair> &params, const QString &name)
{
    for (const auto &p : params)
        if (p.first == name)
            return p.second;
    return std::nullopt;
}

ApiReply ok() { return ApiReply::json(QJsonObject{{u"ok"_s, true}}); }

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

} // namespace

ApiReply handleControl(Server &server, const QString &method, const QString &name,
                       const QList<RecordedRequest::Pair> &params)
{
    const auto arg = [&params](const char16_t *key) {
        return valueOf(params, QString::fromUtf16(key)).value_or(QString());
    };
    if (name == u"points"_s)
        return pointsOf(server, arg(u"user"));
    if (method != u"POST"_s)
        return ApiReply::error(u"method_not_allowed"_s, 405);

    if (name == u"credit"_s) {
        bool wallOk = false, pointsOk = false;
        const int wall = arg(u"wall").toInt(&wallOk);
        const qint64 points = arg(u"points").toLongLong(&pointsOk);
        if (!wallOk || !pointsOk || points < 1 || !server.creditWall(arg(u"user"), wall, points))
            return ApiReply::error(u"credit_refused"_s, 400);
        return pointsOf(server, arg(u"user"));
    }
    if (name == u"users"_s) {
        const auto u = server.createUser(arg(u"mobile"), arg(u"password"), arg(u"imei"));
        return u ? ApiReply::json(u->toRecord()) : ApiReply::error(u"user_refused"_s, 400);
    }
    if (name == u"ban"_s) {
        const bool banned = arg(u"banned") != u"0"_s;
        return server.banUser(arg(u"user"), banned) ? ok() : ApiReply::error(u"no_such_user"_s, 404);
    }
    if (name == u"version"_s) {
        if (arg(u"name").isEmpty())
            return ApiReply::error(u"name_missing"_s, 400);
        server.setVersion(arg(u"name"), valueOf(params, u"content"_s), valueOf(params, u"url"_s));
        return ok();
    }
    if (name == u"double"_s) {
        server.setDoublePoints(arg(u"on") == u"1"_s);
        return ok();
    }
    return ApiReply::error(u"not_found"_s, 404);
}

} // namespace Sandbox
