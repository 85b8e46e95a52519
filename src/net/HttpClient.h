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
    // "name=value; ..." of this run's cookies for the URL, empty when none. Pairs that the
    // explicit header already carries are left out: a login's session is stored and also
    // kept here, and would otherwise go out twice.
    QByteArray sessionCookieHeader(const QUrl &url, const QByteArray &explicitHeader = {}) const;

private:
    HttpClient();
    class Jar;
    QNetworkAccessManager *m_manager;
    Jar *m_jar;
};
