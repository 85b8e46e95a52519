/*
 * Builds, sends and finishes requests to the service. HttpUtil::get() and post() build an unsent
 * request held by HttpRequest, whose chained setters fill its fields. HttpRequest::send() hands it
 * to executeTransaction(), which parents it to HttpClient and picks one of four senders by the
 * login and method flags. send() stores the URL and body and either starts the request or hands it
 * to RequestQueue. start() first waits for SecureFile when the request has a key, then issues it
 * on the shared manager; onFinished() sorts the reply into completed() or failed(), which deliver
 * it, run a handler or show an alert, and done() releases it.
 */
#include "net/HttpUtil.h"

#include "net/ApiAddress.h"
#include "net/HttpClient.h"
#include "net/Reply.h"
#include "net/ReplyLimits.h"
#include "net/RequestFeedback.h"
#include "net/RequestQueue.h"
#include "net/SessionCookie.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/SecureFile.h"
#include "protocol/ProtocolDefaults.h"
#include "store/AppConfig.h"
#include "store/DataUtil.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStringDecoder>
#include <QTimer>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {
// Requests counted from send() until done(), or until destruction for one counted and never
// finished; queued requests still waiting their turn are included.
int g_inFlight = 0;

// Body bytes as text in the reply's character set (UTF-8 when it names none); nullopt when
// the bytes do not decode.
std::optional<QString> decodeBody(const QByteArray &bytes, const QByteArray &contentType)
{
    QByteArray charset = "UTF-8";
    const qsizetype at = contentType.toLower().indexOf("charset=");
    if (at >= 0)
        charset = contentType.mid(at + 8).split(';').first().trimmed().replace('"', "");
    QStringDecoder decoder(charset.constData());
    // A charset the decoder does not know falls back to UTF-8 rather than failing the body.
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    QString text = decoder.decode(bytes);
    // Any invalid byte sequence fails the whole body, not just the bad part.
    if (decoder.hasError())
        return std::nullopt;
    return text;
}
// A reply handler a request keeps for itself.
class OwnedHandler : public QObject, public HttpUtilDelegate
{
public:
    explicit OwnedHandler(std::function<void(const HttpResult &)> handler)
        : m_handler(std::move(handler))
    {
    }
    void httpOk(const HttpResult &result) override { m_handler(result); }

private:
    std::function<void(const HttpResult &)> m_handler;
};

// The request is built unsent and owned by the returned HttpRequest; transactionId holds the
// endpoint, which later becomes the reply's resultType.
HttpRequest make(const QString &endpoint, HttpUtilDelegate *delegate, bool get)
{
    auto request = std::make_unique<HttpUtil>();
    request->transactionId = endpoint;
    request->isGetMethod = get;
    request->setDelegate(delegate);
    return HttpRequest(std::move(request));
}
} // namespace

HttpUtil::HttpUtil() = default;
// A request deleted after send() but before done() still gives back its count; one never sent was
// never counted.
HttpUtil::~HttpUtil()
{
    if (m_counted && !m_finished)
        --g_inFlight;
}

HttpRequest HttpUtil::get(const QString &endpoint, HttpUtilDelegate *delegate)
{
    return make(endpoint, delegate, true);
}
HttpRequest HttpUtil::post(const QString &endpoint, HttpUtilDelegate *delegate)
{
    return make(endpoint, delegate, false);
}

HttpRequest::HttpRequest(std::unique_ptr<HttpUtil> request)
    : m_request(std::move(request))
{
}
HttpRequest::HttpRequest(HttpRequest &&) noexcept = default;
HttpRequest &HttpRequest::operator=(HttpRequest &&) noexcept = default;
HttpRequest::~HttpRequest() = default;

HttpRequest &HttpRequest::quiet()
{
    m_request->isShowActivityIndicator = false;
    return *this;
}

HttpRequest &HttpRequest::overlay(const QString &text)
{
    m_request->activityIndicatorText = text;
    return *this;
}

HttpRequest &HttpRequest::cancellable()
{
    m_request->isCanCancel = true;
    return *this;
}

HttpRequest &HttpRequest::queued()
{
    m_request->isQueue = true;
    return *this;
}

HttpRequest &HttpRequest::asLogin()
{
    m_request->isLoginCookie = true;
    return *this;
}

// An empty key means a fresh UUID, so each such request gets its own key; KeyedAction passes its
// kept key to reuse one across sends.
HttpRequest &HttpRequest::idempotent(const QByteArray &key)
{
    m_request->idempotencyKey = key.isEmpty() ? newIdempotencyKey() : key;
    return *this;
}

// Setting m_afterWrites here makes start() skip its wait for SecureFile, since that flag is what
// start() checks.
HttpRequest &HttpRequest::replayable()
{
    m_request->idempotencyKey = newIdempotencyKey();
    m_request->m_afterWrites = true;
    return *this;
}

QByteArray HttpRequest::newIdempotencyKey() { return QUuid::createUuid().toByteArray(QUuid::WithoutBraces); }

HttpRequest &HttpRequest::to(HttpUtilDelegate *delegate)
{
    m_request->setDelegate(delegate);
    return *this;
}

HttpRequest &HttpRequest::then(std::function<void(const HttpResult &)> handler)
{
    return keeping(new OwnedHandler(std::move(handler)));
}

// The context is held by QPointer, so the handler is skipped once the context is destroyed.
HttpRequest &HttpRequest::orUnheard(QObject *context, std::function<void()> handler)
{
    m_request->m_unheardContext = context;
    m_request->m_unheard = std::move(handler);
    return *this;
}

HttpRequest &HttpRequest::afterFailure(QObject *context, std::function<void()> handler)
{
    m_request->m_failedContext = context;
    m_request->m_failed = std::move(handler);
    return *this;
}

HttpRequest &HttpRequest::failingQuietly()
{
    m_request->m_failsQuietly = true;
    return *this;
}

HttpRequest &HttpRequest::with(const RequestParams &params)
{
    m_request->transactionArgument = params;
    return *this;
}

HttpUtil *HttpRequest::send(const RequestParams &params) { return with(params).send(); }

// After release() the HttpRequest is empty, so a second send() returns nullptr and sends nothing;
// the returned pointer holds only until the request deletes itself after done().
HttpUtil *HttpRequest::send()
{
    if (!m_request)
        return nullptr; // sent already
    HttpUtil *request = m_request.release();
    HttpUtil::executeTransaction(request);
    return request;
}

// Only a GET puts the parameters in the query; a POST's go in the form body built in send().
QUrl HttpUtil::urlFor(const QString &endpoint, const RequestParams &params, bool get)
{
    return ApiAddress::url(endpoint, get ? std::optional(params.queryWithTrailingAmpersands()) : std::nullopt);
}

int HttpUtil::inFlightCount() { return g_inFlight; }

void HttpUtil::setMaxConcurrentOperationCount(int count) { RequestQueue::instance().setWidth(count); }
void HttpUtil::closeHttp() { RequestQueue::instance().cancelAll(); }

// Compares against the time send() stores under session_last_date: with 1000 stored and now 3401
// the gap of 2401 gives true, and a gap of exactly 2400 gives false.
bool HttpUtil::checkSessionTimeout()
{
    return Clock::currentSecsSinceEpoch() - DataUtil::readInteger(u"session_last_date"_s) > 2400;
}

void HttpUtil::executeTransaction(HttpUtil *r)
{
    // The client owns requests in flight, so they go with it.
    r->setParent(&HttpClient::instance());
    // The width is shared, so the latest request sent sets it for all: a queued one sets 1, any
    // other sets 3.
    setMaxConcurrentOperationCount(r->isQueue ? 1 : 3);
    // The login flag picks the cookie-less senders and the method flag picks GET or POST:
    // isLoginCookie false and isGetMethod true gives httGet_cookie, that is send(get = true,
    // withCookie = true).
    if (!r->isLoginCookie && r->isGetMethod)
        r->httGet_cookie(r->transactionId, r->transactionArgument);
    else if (!r->isLoginCookie)
        r->httPost_cookie(r->transactionId, r->transactionArgument);
    else if (r->isGetMethod)
        r->httGet_no_cookie(r->transactionId, r->transactionArgument);
    else {
        Log::write(u"post"_s);
        r->httPost_no_cookie(r->transactionId, r->transactionArgument);
    }
}

void HttpUtil::httGet_cookie(const QString &e, const RequestParams &p) { send(e, p, true, true); }
void HttpUtil::httPost_cookie(const QString &e, const RequestParams &p) { send(e, p, false, true); }
void HttpUtil::httGet_no_cookie(const QString &e, const RequestParams &p) { send(e, p, true, false); }
void HttpUtil::httPost_no_cookie(const QString &e, const RequestParams &p) { send(e, p, false, false); }

void HttpUtil::send(const QString &endpoint, const RequestParams &params, bool get, bool withCookie)
{
    m_get = get;
    m_withCookie = withCookie;
    // Counting starts here, before a queued request has left, and m_counted tells the destructor
    // that a count is held.
    ++g_inFlight;
    m_counted = true;
    // A login first drops the cookies this run kept, so the session from its reply is the only one
    // afterwards.
    if (!withCookie)
        HttpClient::instance().clearSessionCookies();
    // Every send, login or not, resets the idle clock that checkSessionTimeout() reads.
    DataUtil::wrtiteInteger(Clock::currentSecsSinceEpoch(), u"session_last_date"_s);
    if (isShowActivityIndicator)
        RequestFeedback::current().showProgress(isCanCancel, activityIndicatorText);
    m_url = urlFor(endpoint, params, get);
    if (!get)
        m_body = params.formBody();
    // A queued request is started later by RequestQueue, a friend of this class; any other request
    // starts now.
    if (isQueue)
        RequestQueue::instance().add(this);
    else
        start();
}

void HttpUtil::start()
{
    // start() runs again from the SecureFile callback; the reply guard keeps a request from going
    // out twice, and a cancelled request never goes.
    if (m_cancelled || m_reply)
        return;
    // A request that acts on the service (one with a key) leaves once what was stored before
    // it is on disk: a kill in between must not leave the service ahead of the files.
    if (!m_afterWrites && !idempotencyKey.isEmpty()) {
        // The flag is set before waiting, so the callback's start() goes straight on to sending.
        m_afterWrites = true;
        SecureFile::whenWritten(this, [this] { start(); });
        return;
    }
    QNetworkRequest request(m_url);
    request.setTransferTimeout(AppConfig::instance().requestTimeoutMs);
    if (m_withCookie) {
        // The explicit session cookie from SessionCookie comes first, then this run's cookies,
        // merged by HttpClient::cookieHeader(); an empty result sets no header.
        const QByteArray cookies =
            HttpClient::instance().cookieHeader(m_url, SessionCookie::headerFor(m_url).value_or(QByteArray()));
        if (!cookies.isEmpty())
            request.setRawHeader("Cookie", cookies);
    }
    // Set on the request itself, so Qt's own resend of it after a dropped connection carries
    // the same key.
    if (!idempotencyKey.isEmpty())
        request.setRawHeader(Protocol::kIdempotencyKeyHeader, idempotencyKey);
    QNetworkAccessManager *manager = HttpClient::instance().manager();
    if (m_get) {
        m_reply = manager->get(request);
    } else {
        // Only a POST carries a body, always form-encoded UTF-8 from RequestParams::formBody().
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded; charset=utf-8"_ba);
        m_reply = manager->post(request, m_body);
    }
    // The deadline runs from here, across any resend Qt makes by itself.
    const AppConfig &config = AppConfig::instance();
    ReplyLimits::watch(m_reply, config.requestTimeoutMs, config.maxReplyBytes);
    connect(m_reply, &QNetworkReply::finished, this, &HttpUtil::onFinished);
}

void HttpUtil::cancelSilently()
{
    if (m_finished || m_cancelled)
        return;
    m_cancelled = true;
    RequestFeedback::current().closeProgress();
    Log::write(u"The request was cancelled"_s);
    // Any finished() that abort() raises finds m_cancelled set and returns, so the request ends
    // only through the done() below, with no delivery or alert.
    if (m_reply)
        m_reply->abort();
    done();
}

void HttpUtil::expire()
{
    if (m_finished || m_cancelled)
        return;
    // A running transfer aborted here ends with OperationCanceledError, a network-level code below
    // 100, so failed() treats it as a transport failure and alerts unless failingQuietly(); a
    // request still waiting for the disk or the queue, or one whose reply no longer runs, ends
    // silently.
    if (m_reply && m_reply->isRunning())
        m_reply->abort(); // finished() follows at once, as a time-out's does
    else
        cancelSilently();
}

void HttpUtil::onFinished()
{
    // A cancelled request has already gone through done().
    if (m_cancelled || m_finished)
        return;
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QByteArray bytes = ReplyLimits::body(m_reply);
    // A status line alone is not a reply: a time-out or a dropped connection after it
    // (network-level errors, below 100) is a transport failure too, as is a reply past a limit.
    const bool transportFailed = (m_reply->error() > QNetworkReply::NoError && m_reply->error() < 100)
                                 || ReplyLimits::limitPassed(m_reply) != ReplyLimits::Limit::None;
    // A 401 status goes to failed() even when it has a body, and so does a reply with no HTTP
    // status.
    if (status.isValid() && status.toInt() != 401 && !transportFailed)
        completed(bytes);
    else
        failed();
    // done() runs after the handlers, so they can still read m_reply.
    done();
    // Any status that arrived whole, 401 and 500 included, tells HttpClient's listeners that the
    // network answers.
    if (status.isValid() && !transportFailed)
        emit HttpClient::instance().answered();
}

void HttpUtil::completed(const QByteArray &bytes)
{
    // For a GET sent without a cookie, the overlay closes on a later turn of the event loop, after
    // the delegate below has handled the reply; every other request closes it before delivery.
    if (m_get && !m_withCookie)
        QTimer::singleShot(0, &HttpClient::instance(), [] { RequestFeedback::current().closeProgress(); });
    else
        RequestFeedback::current().closeProgress();

    // An empty body goes only to the orUnheard() handler.
    if (bytes.isEmpty()) {
        unheard(); // the empty text reaches no screen
        return;
    }
    const auto text = decodeBody(bytes, m_reply->header(QNetworkRequest::ContentTypeHeader).toByteArray());
    // Only a request sent with the cookie passes an undecodable body on, as a result with no text;
    // a login's goes unheard.
    if (!text && !m_withCookie) {
        unheard();
        return;
    }
    // Only a login's reply has its Set-Cookie header kept as the session cookie.
    if (!m_withCookie && m_reply->hasRawHeader("Set-Cookie"))
        SessionCookie::captureFromLoginReply(m_reply->rawHeader("Set-Cookie"));
    deliver({transactionId, text});
}

void HttpUtil::failed()
{
    RequestFeedback::current().closeProgress();
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A 401 status and Qt's own authentication error both count as a lost session.
    if (status.toInt() == 401 || m_reply->error() == QNetworkReply::AuthenticationRequiredError) {
        Log::write(u"session 过期 http 401"_s);
        // Only a POST with the cookie delivers the session_error body; GETs and logins go to the
        // unheard handler instead.
        if (!m_get && m_withCookie)
            deliver({transactionId, u"{\"error\":\"session_error\"}"_s});
        else
            unheard();
        return;
    }
    Log::write(u"request failed: %1 %2"_s.arg(transactionId, ReplyLimits::reason(m_reply)));
    // failingQuietly() drops the alert, and with it the afterFailure() handler, which only runs
    // when the alert closes.
    if (m_failsQuietly)
        return;
    RequestFeedback::current().tell(u"请求失败"_s, u"网络连接失败"_s, {Reply::kOk},
                                    [context = m_failedContext, handler = m_failed](int) {
                                        if (handler && context)
                                            handler();
                                    });
}

void HttpUtil::deliver(const HttpResult &result)
{
    // With no delegate set nothing is delivered, and the unheard handler does not run either.
    if (HttpUtilDelegate *d = delegate())
        d->httpOk(result);
}

void HttpUtil::unheard()
{
    if (m_unheard && m_unheardContext)
        m_unheard();
}

void HttpUtil::done()
{
    // Runs at most once per request, since onFinished() and cancelSilently() both return early
    // once m_finished or m_cancelled is set; m_finished also stops the destructor from
    // decrementing again.
    m_finished = true;
    --g_inFlight;
    // The queue is told of a queued request's end whatever the outcome.
    if (isQueue)
        RequestQueue::instance().finished(this);
    if (m_reply)
        m_reply->deleteLater();
    // Deletion is deferred to the event loop, and destroyed() then reaches listeners such as
    // KeyedAction, after the reply has already been handled.
    deleteLater();
}
