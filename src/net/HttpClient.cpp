#include "net/HttpClient.h"

#include "platform/Singletons.h"

#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <algorithm>
#include <memory>

// Keeps cookies but never lets the manager attach them by itself: we compose the Cookie
// header so the explicit session cookie comes first.
class HttpClient::Jar : public QNetworkCookieJar
{
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
    QList<QNetworkCookie> storedFor(const QUrl &url) const { return QNetworkCookieJar::cookiesForUrl(url); }
    void clear() { setAllCookies({}); }
};

HttpClient &HttpClient::instance()
{
    static std::unique_ptr<HttpClient> c;
    if (!c) {
        c.reset(new HttpClient);
        Singletons::onReset([] { c.reset(); });
    }
    return *c;
}

HttpClient::HttpClient()
    : m_manager(new QNetworkAccessManager(this))
    , m_jar(new Jar)
{
    m_manager->setCookieJar(m_jar); // the manager owns the jar
    m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

void HttpClient::clearSessionCookies() { m_jar->clear(); }

QByteArray HttpClient::sessionCookieHeader(const QUrl &url, const QByteArray &explicitHeader) const
{
    const QList<QByteArray> sent = explicitHeader.split(';');
    const auto alreadySent = [&sent](const QByteArray &pair) {
        return std::any_of(sent.cbegin(), sent.cend(), [&pair](const QByteArray &s) { return s.trimmed() == pair; });
    };
    QByteArray out;
    const auto cookies = m_jar->storedFor(url);
    for (const QNetworkCookie &c : cookies) {
        const QByteArray pair = c.toRawForm(QNetworkCookie::NameAndValueOnly);
        if (alreadySent(pair))
            continue;
        if (!out.isEmpty())
            out += "; ";
        out += pair;
    }
    return out;
}
