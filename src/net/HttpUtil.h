#pragma once

#include "net/RequestFields.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>

class QNetworkReply;
class HttpRequest;

// One request to the service. State it in one line through get() or post() (HttpRequest),
// or fill it in and hand it to executeTransaction(); either way the request layer owns it
// until its reply or failure has been handled.
class HttpUtil : public QObject, public RequestFields
{
    Q_OBJECT
public:
    HttpUtil();
    ~HttpUtil() override;

    // A request whose reply goes to `delegate` (held weakly), with the default flags: the
    // overlay "请稍后", the session cookie sent, three at a time.
    static HttpRequest get(const QString &endpoint, HttpUtilDelegate *delegate = nullptr);
    static HttpRequest post(const QString &endpoint, HttpUtilDelegate *delegate = nullptr);

    static void executeTransaction(HttpUtil *request);
    static void setMaxConcurrentOperationCount(int count);
    // Cancels every request of the shared queue, silently.
    static void closeHttp();
    static void closeHttp2() { closeHttp(); }
    // More than 2400 s since the last request was sent.
    static bool checkSessionTimeout();
    // Requests sent and not yet handled.
    static int inFlightCount();
    static QUrl urlFor(const QString &endpoint, const RequestParams &params, bool get);

    // Ends the request now as its deadline would: a transfer under way is cut and told as a
    // time-out; one not sent yet (waiting for the disk or the queue) goes silently.
    void expire();

    // The four senders; executeTransaction() picks one.
    void httGet_cookie(const QString &endpoint, const RequestParams &params);
    void httPost_cookie(const QString &endpoint, const RequestParams &params);
    void httGet_no_cookie(const QString &endpoint, const RequestParams &params);
    void httPost_no_cookie(const QString &endpoint, const RequestParams &params);

private:
    friend class RequestQueue;
    void send(const QString &endpoint, const RequestParams &params, bool get, bool withCookie);
    void start();
    void cancelSilently();
    void onFinished();
    void completed(const QByteArray &bytes);
    void failed();
    void deliver(const HttpResult &result);
    void unheard();
    void done();

    QUrl m_url;
    QByteArray m_body;
    bool m_get = false;
    bool m_withCookie = false;
    bool m_cancelled = false;
    bool m_finished = false;
    bool m_counted = false;
    bool m_afterWrites = false;
    bool m_failsQuietly = false;
    QPointer<QNetworkReply> m_reply;
    QPointer<QObject> m_unheardContext;
    std::function<void()> m_unheard;
    QPointer<QObject> m_failedContext;
    std::function<void()> m_failed;
    friend class HttpRequest;
};

// A request stated once, e.g. HttpUtil::get(Api::tasksIos, this).quiet().send(). It holds
// its request until send(); one dropped unsent sends nothing.
class HttpRequest
{
public:
    explicit HttpRequest(std::unique_ptr<HttpUtil> request);
    HttpRequest(HttpRequest &&) noexcept;
    HttpRequest &operator=(HttpRequest &&) noexcept;
    ~HttpRequest();

    // No progress overlay.
    HttpRequest &quiet();
    HttpRequest &overlay(const QString &text);
    // The overlay offers to cancel the request.
    HttpRequest &cancellable();
    // Through the shared queue, one request at a time.
    HttpRequest &queued();
    // A sign-in: no cookie goes out and the session cookie of the reply is kept.
    HttpRequest &asLogin();
    // A request that moves points or changes an account: it carries an idempotency key, a
    // new one unless the caller keeps one for the user's action (to send it again as the
    // same action, e.g. after a re-login).
    HttpRequest &idempotent(const QByteArray &key = {});
    // A sign-in with an idempotency key of its own, so that the server answers Qt's own resend
    // after a dropped connection as it answered the first sending (its one-use token would be
    // refused). It moves nothing the files must hold first, so it does not wait for the disk.
    HttpRequest &replayable();
    static QByteArray newIdempotencyKey();
    HttpRequest &to(HttpUtilDelegate *delegate);
    // The request keeps its reply's handler: it lives exactly as long as the request, so the
    // reply is handled whatever has become of the screen that sent it.
    template<typename Handler>
    HttpRequest &keeping(Handler *handler)
    {
        handler->setParent(m_request.get());
        return to(handler);
    }
    HttpRequest &then(std::function<void(const HttpResult &)> handler);
    // Runs `handler` while `context` lives when the request ends and its delegate hears
    // nothing: an empty body, one that does not decode, a 401 that delivers no error. A
    // transport failure has its own alert instead.
    HttpRequest &orUnheard(QObject *context, std::function<void()> handler);
    // Runs `handler` while `context` lives when the user closes the alert of a transport
    // failure (no answer, a time-out, a cut connection), e.g. to try again.
    HttpRequest &afterFailure(QObject *context, std::function<void()> handler);
    // A transport failure shows no alert: a request sent again on the user's behalf, not on a tap.
    HttpRequest &failingQuietly();
    HttpRequest &with(const RequestParams &params);

    HttpUtil *send(const RequestParams &params);
    HttpUtil *send();

private:
    std::unique_ptr<HttpUtil> m_request;
};
