#include "net/HttpClient.h"

#include "platform/Singletons.h"
#include "protocol/ProtocolDefaults.h"
#include "store/KorConfigDeviceInfo.h"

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
    ~Jar() override { KorConfigDeviceInfo::setRunSessionId({}); }
    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
    // One cookie per name, the newest: a cookie replaces a kept one of its name whatever the
    // path or domain of either (a session without a path attribute gets the request's own).
    bool setCookiesFromUrl(const QList<QNetworkCookie> &cookies, const QUrl &url) override
    {
        bool kept = false;
        for (const QNetworkCookie &cookie : cookies) {
            QNetworkCookie normalized = cookie;
            normalized.normalize(url);
            if (!validateCookie(normalized, url))
                continue;
            const auto all = allCookies();
            for (const QNetworkCookie &old : all)
                if (old.name() == normalized.name() && !old.hasSameIdentifier(normalized))
                    deleteCookie(old);
            if (!QNetworkCookieJar::setCookiesFromUrl({cookie}, url))
                continue;
            kept = true;
            if (normalized.name() == Protocol::kSessionCookieName && !normalized.value().isEmpty())
                KorConfigDeviceInfo::setRunSessionId(QString::fromLatin1(normalized.value()));
        }
        return kept;
    }
    QList<QNetworkCookie> storedFor(const QUrl &url) const { return QNetworkCookieJar::cookiesForUrl(url); }
    void clear()
    {
        setAllCookies({});
        KorConfigDeviceInfo::setRunSessionId({});
    }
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

QByteArray HttpClient::cookieHeader(const QUrl &url, const QByteArray &explicitHeader) const
{
    QList<QPair<QByteArray, QByteArray>> pairs;
    const auto parts = explicitHeader.split(';');
    for (const QByteArray &part : parts) {
        const QByteArray pair = part.trimmed();
        const qsizetype equals = pair.indexOf('=');
        if (equals > 0)
            pairs.append({pair.left(equals), pair.mid(equals + 1)});
    }
    const auto kept = m_jar->storedFor(url);
    for (const QNetworkCookie &c : kept) {
        // an empty value names no session, and must not hide the stored one
        if (c.value().isEmpty())
            continue;
        const auto same = std::find_if(pairs.begin(), pairs.end(), [&c](const auto &p) { return p.first == c.name(); });
        if (same != pairs.end())
            same->second = c.value();
        else
            pairs.append({c.name(), c.value()});
    }
    QByteArray out;
    for (const auto &[name, value] : std::as_const(pairs)) {
        if (!out.isEmpty())
            out += "; ";
        out += name + '=' + value;
    }
    return out;
}
