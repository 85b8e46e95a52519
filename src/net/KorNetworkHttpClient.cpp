/*
 * Sends one GET or form POST per client and hands the reply text to a weakly held delegate.
 * start() builds the request with fixed headers, the stored cookie when sendsCookie allows it, a
 * transfer timeout and a redirect policy that waits for onRedirected. It then gives the reply to
 * ReplyLimits for its deadline and size caps. The first Set-Cookie of a login or visitor-login
 * reply is saved to the cookie file, which storedCookie reads back for later requests. onFinished
 * calls onSuccess or onError only while the delegate exists and still has the class captured at
 * start.
 */
#include "net/KorNetworkHttpClient.h"

#include "net/ApiAddress.h"
#include "net/KorConfigGlobalConfig.h"
#include "net/ReplyLimits.h"
#include "platform/AppPaths.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/SecureFile.h"
#include "protocol/ApiNames.h"
#include "store/AppConfig.h"
#include "store/JsonValue.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkReply>

using namespace Qt::StringLiterals;

namespace {
const QString kCookieFile = u"kCookie.json"_s;
constexpr int kTimeoutMs = 90000;

// Returns nullopt when the file can't be read, or when "cookieStr" is absent, not text or empty. A
// file that isn't a JSON object parses to an empty object and so also gives nullopt.
std::optional<QByteArray> storedCookie()
{
    const auto bytes = SecureFile::read(AppPaths::documentFile(kCookieFile));
    if (!bytes)
        return std::nullopt;
    const QJsonObject object = QJsonDocument::fromJson(*bytes).object();
    const auto text = JsonValue::text(object.value(u"cookieStr"_s));
    if (!text || text->isEmpty())
        return std::nullopt;
    return text->toUtf8();
}
} // namespace

KorNetworkHttpClient::KorNetworkHttpClient(const QString &transaction, const std::optional<RequestParams> &argument,
                                           QObject *parent)
    : QObject(parent)
    , m_transaction(transaction)
    , m_url(KorConfigGlobalConfig::getUrlWithTransaction(transaction, argument))
{
    // The POST constructor delegates here, so both kinds of client register this observer.
    NotificationCenter::addObserver(
        this, NotificationCenter::DidEnterBackground,
        [this](const NotificationCenter::Notification &) { applicationDidEnterBackgroundNotification(); });
}

KorNetworkHttpClient::KorNetworkHttpClient(const QString &transaction, const PostArgument &postArgument,
                                           QObject *parent)
    : KorNetworkHttpClient(transaction, std::nullopt, parent)
{
    m_post = true;
    // The form body is encoded once here, so later changes to the fields are never sent.
    m_formBody = postArgument.fields.formBody();
}

KorNetworkHttpClient::~KorNetworkHttpClient() = default;

bool KorNetworkHttpClient::sendsCookie(const QString &transaction, bool post)
{
    // The lists differ by method: usersIosLogin is cookieless both ways, the task, version and
    // activity transactions only on GET, and usersIosVisitorLogin only on POST.
    static const QStringList getWithout = {Api::usersIosLogin, Api::tasksIos, Api::iosVersion, Api::iosMarketVersion,
                                           Api::taskActivity};
    static const QStringList postWithout = {Api::usersIosLogin, Api::usersIosVisitorLogin};
    return !(post ? postWithout : getWithout).contains(transaction);
}

// The method comes from which start is called, not from m_post: startAsy on a POST-built client
// sends a GET of its query-less URL.
void KorNetworkHttpClient::startAsy() { start(false); }
void KorNetworkHttpClient::startPostAsy() { start(true); }

void KorNetworkHttpClient::start(bool post)
{
    const QObject *object = m_delegate.object();
    // Recorded now so onFinished can compare. With no delegate at start, no callback is ever made.
    m_originalClass = object ? object->metaObject() : nullptr;
    // Created on the first start and reused by later starts; the client is its parent.
    if (!m_manager)
        m_manager = new QNetworkAccessManager(this);
    QNetworkRequest request(m_url);
    request.setRawHeader("Accept-Language", "zh-CN,zh;q=0.8");
    request.setRawHeader("Connection", "Keep-Alive");
    request.setRawHeader("Accept", "text/xml,application/xhtml+xml,application/xml;q=0.9,*/*");
    // The client keeps no cookies of its own: only the stored one is sent.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    // This timeout aborts after 90 s without any bytes moving. ReplyLimits::watch adds a separate
    // overall 90 s deadline.
    request.setTransferTimeout(kTimeoutMs);
    // Qt follows every redirect by default; one to another host would take the stored
    // cookie or the form body there.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    if (sendsCookie(m_transaction, post)) {
        if (const auto cookie = storedCookie())
            request.setRawHeader("Cookie", *cookie);
    }
    QNetworkReply *reply = nullptr;
    if (post) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded; charset=utf-8"_ba);
        request.setUrl(ApiAddress::url(m_transaction));
        reply = m_manager->post(request, m_formBody);
        // Kept apart from m_getReply so cancel(), which only touches the GET, leaves a running
        // POST alone.
        m_postReply = reply;
    } else {
        request.setRawHeader("Content-Type", "application/json");
        reply = m_manager->get(request);
        m_getReply = reply;
    }
    // From here the body is read through ReplyLimits. It aborts at the deadline or past the
    // configured byte cap and records which limit was hit.
    ReplyLimits::watch(reply, kTimeoutMs, AppConfig::instance().maxReplyBytes);
    // Under the user-verified policy each redirect waits here until it is approved or aborted.
    connect(reply, &QNetworkReply::redirected, this,
            [this, reply](const QUrl &target) { onRedirected(reply, target); });
    connect(reply, &QNetworkReply::metaDataChanged, this, &KorNetworkHttpClient::onMetaDataChanged);
    connect(reply, &QNetworkReply::finished, this, &KorNetworkHttpClient::onFinished);
}

void KorNetworkHttpClient::cancel()
{
    if (QNetworkReply *reply = m_getReply) {
        m_getReply = nullptr;
        // Disconnecting before the abort keeps the aborted reply's finished signal from reaching
        // onFinished, so the delegate hears nothing.
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void KorNetworkHttpClient::applicationDidEnterBackgroundNotification() { cancel(); }

void KorNetworkHttpClient::onRedirected(QNetworkReply *reply, const QUrl &target)
{
    const QUrl from = reply->request().url();
    if (target.scheme() == from.scheme() && target.host() == from.host() && target.port(80) == from.port(80)) {
        emit reply->redirectAllowed();
        return;
    }
    Log::write(u"redirect to another host refused"_s);
    // Remembered so onFinished counts this reply as unanswered, even though it carries the 3xx
    // status.
    m_refusedRedirect = reply;
    reply->abort();
}

void KorNetworkHttpClient::onMetaDataChanged()
{
    auto *reply = qobject_cast<QNetworkReply *>(sender());
    if (!reply)
        return;
    const QString apiBase = AppConfig::instance().apiBase();
    const QString address = reply->url().toString();
    // Only replies whose URL starts with the API base plus one of the two login transactions have
    // their cookie stored.
    if (!address.startsWith(apiBase + Api::usersIosLogin) && !address.startsWith(apiBase + Api::usersIosVisitorLogin))
        return;
    const auto cookies = reply->header(QNetworkRequest::SetCookieHeader).value<QList<QNetworkCookie>>();
    if (cookies.isEmpty())
        return;
    // Only the first cookie is kept, as "name=value", the exact text storedCookie later sends as
    // the Cookie header; its attributes are dropped.
    const QNetworkCookie &first = cookies.first();
    QJsonObject object;
    object.insert(u"cookieStr"_s, QString::fromUtf8(first.name() + '=' + first.value()));
    SecureFile::writeLater(AppPaths::documentFile(kCookieFile), QJsonDocument(object).toJson(QJsonDocument::Compact));
}

void KorNetworkHttpClient::onFinished()
{
    auto *reply = qobject_cast<QNetworkReply *>(sender());
    if (!reply)
        return;
    // Deferred deletion lets the body still be read during this call.
    reply->deleteLater();
    const QString text = QString::fromUtf8(ReplyLimits::body(reply));
    // A refused redirect is no answer: the reply stopped at the 3xx. Nor is one cut at a limit.
    const bool answered = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()
                          && reply != m_refusedRedirect && ReplyLimits::limitPassed(reply) == ReplyLimits::Limit::None;
    KorNetworkDelegate *d = delegate();
    // The reply is already scheduled for deletion, so returning here only skips the callback.
    if (!d || !m_originalClass || m_delegate.object()->metaObject() != m_originalClass)
        return;
    if (answered)
        d->onSuccess(text);
    else
        d->onError(text);
}
