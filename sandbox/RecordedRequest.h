#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

namespace Sandbox {

// One request as the server received it. Plain value; safe to copy across threads.
struct RecordedRequest {
    using Pair = QPair<QString, QString>;
    using Header = QPair<QByteArray, QByteArray>;

    QString method;         // "GET", "POST", ...
    QByteArray rawTarget;   // path + "?" + query exactly as received, undecoded
    QString endpoint;       // decoded path below the API base, e.g. "users/ios/login"
    QList<Header> headers;  // in the order received
    QList<Pair> parameters; // query first, then form body fields; percent-decoded
    QList<Pair> cookieList; // from every Cookie header, in order
    QByteArray body;
    QString sessionId;     // the live session the cookies named; empty when none
    QString sessionUser;   // that session's user id; empty when none
    QString remoteAddress; // the client's IP address as the connection shows it

    // The first value of a parameter, or nullopt.
    std::optional<QString> param(const QString &name) const;
    const QList<Pair> &params() const { return parameters; }
    QStringList paramNames() const;
    // Every Cookie header value, joined with "; " (empty when there is none).
    QString cookieHeader() const;
    std::optional<QString> cookie(const QString &name) const;
    bool hasHeader(const QByteArray &name) const;                   // case-insensitive
    std::optional<QByteArray> header(const QByteArray &name) const; // first value
    // The bytes its texts take (two a character), the measure of a log kept in memory.
    qsizetype bytes() const;
};

} // namespace Sandbox
