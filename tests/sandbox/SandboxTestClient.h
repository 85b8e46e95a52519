#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

// A plain blocking HTTP client for the sandbox tests: it sends targets byte for byte
// (no re-encoding), so tests control exactly what reaches the server.
using HeaderList = QList<QPair<QByteArray, QByteArray>>;
using ParamList = QList<QPair<QString, QString>>;

struct HttpResult {
    int status = 0; // 0: no answer
    QByteArray body;
    HeaderList headers;

    QJsonObject json() const;
    QJsonArray array() const;
    QByteArray header(const QByteArray &name) const;
    // The JSESSIONID value of a "Set-Cookie" header, empty when none.
    QString sessionCookie() const;
};

// A user the sandbox registered, and the session its reply opened.
struct SignedIn {
    QString userId;
    QString session;
};

// The Cookie header naming the session; no header for an empty session.
HeaderList cookieHeader(const QString &session);

class SandboxTestClient
{
public:
    explicit SandboxTestClient(quint16 port)
        : m_port(port)
    {
    }

    // target below the API base: api("tasks/ios?") -> "/KorvexLumeno/api/v1/tasks/ios?"
    static QByteArray api(const QByteArray &endpointAndQuery);
    // key=value&... with keys and values percent-encoded ('+' as %2B)
    static QByteArray encode(const ParamList &params);

    HttpResult get(const QByteArray &target, const HeaderList &headers = {}) const;
    HttpResult postForm(const QByteArray &target, const QByteArray &body, const HeaderList &headers = {}) const;
    HttpResult postForm(const QByteArray &target, const ParamList &params, const HeaderList &headers = {}) const
    {
        return postForm(target, encode(params), headers);
    }
    // A one-tap visitor registration of the device, signed and with a login token of that time.
    // The imsi is left out when empty.
    SignedIn visitorLogin(const QString &imei, const QString &imsi, qint64 nowMSecs) const;
    // A member's login with the upper-case MD5 of the password, as the login screen sends it.
    SignedIn memberLogin(const QString &mobile, const QString &password, qint64 nowMSecs) const;
    // Writes the bytes as they are and reads the answer (the request should say
    // "Connection: close").
    QByteArray raw(const QByteArray &request) const;
    // The same from a loopback address of the caller's choice (all of 127.0.0.0/8 is this
    // machine), the answer read as a result.
    HttpResult rawFrom(const QString &from, const QByteArray &request) const;

private:
    QByteArray rawAnswer(const QString &from, const QByteArray &request) const;

    quint16 m_port;
};

// Client tokens made as the app makes them, at a given time.
namespace TestTokens {
QString login(qint64 msecs);
QString common(qint64 msecs);
QString finish(qint64 msecs, const QString &sessionId);
} // namespace TestTokens
