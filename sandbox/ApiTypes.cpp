/*
 * Builds endpoint replies with compact JSON bodies. An error is a one-member object keyed by
 * ErrorCode::member, with status 200 unless another status is given.
 */
#include "sandbox/ApiTypes.h"

#include "protocol/ErrorCodes.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace Sandbox {

ApiReply ApiReply::json(const QJsonObject &object)
{
    ApiReply r;
    r.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return r;
}

ApiReply ApiReply::json(const QJsonArray &array)
{
    ApiReply r;
    r.body = QJsonDocument(array).toJson(QJsonDocument::Compact);
    return r;
}

ApiReply ApiReply::error(const QString &text, int status)
{
    ApiReply r = json(QJsonObject{{ErrorCode::member, text}});
    r.status = status;
    return r;
}

} // namespace Sandbox
