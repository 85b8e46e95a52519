#pragma once

#include <QNetworkCookieJar>
#include <QObject>

class QNetworkAccessManager;

// The one HTTP client of the process and this run's session cookies. Replies' cookies are
// kept for the run and sent after the explicit session cookie; login requests clear them.
class HttpClient : public QObject
{
    Q_OBJECT
public:
    static HttpClient &instance();

    QNetworkAccessManager *manager() const { return m_manager; }
    void clearSessionCookies();
    // The Cookie header for the URL ("name=value; ..."), empty when none: the explicit pairs,
    // then this run's cookies, one pair per name. A cookie of this run replaces an explicit
    // one of its name: logins clear this run's cookies and store their session, so a kept
    // one is newer (a plain re-login's session, which is not stored).
    QByteArray cookieHeader(const QUrl &url, const QByteArray &explicitHeader = {}) const;

signals:
    // The service answered a request (any status): the network works again, if it did not.
    void answered();

private:
    HttpClient();
    class Jar;
    QNetworkAccessManager *m_manager;
    Jar *m_jar;
};
