#pragma once

#include "sandbox/RecordedRequest.h"

#include <QJsonArray>
#include <QJsonObject>

namespace Sandbox {

// What an endpoint handler is given: the request and the live session it resolved to.
struct ApiCall {
    const RecordedRequest &request;

    bool hasSession() const { return !request.sessionId.isEmpty(); }
    // A parameter's first value, "" when absent.
    QString text(const QString &name) const { return request.param(name).value_or(QString()); }
};

struct ApiReply {
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QByteArray contentType = "application/json;charset=UTF-8";

    static ApiReply json(const QJsonObject &object);
    static ApiReply json(const QJsonArray &array);
    // {"error": text}: the form every client screen recognises as an error reply.
    static ApiReply error(const QString &text, int status = 200);
};

} // namespace Sandbox
