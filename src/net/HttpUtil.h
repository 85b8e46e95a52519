#pragma once

#include "net/RequestFields.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

class QNetworkReply;

// One request to the service. Fill it in, then hand it to executeTransaction(), which owns
// it until its reply or failure has been handled.
class HttpUtil : public QObject, public RequestFields
{
    Q_OBJECT
public:
    HttpUtil();
    ~HttpUtil() override;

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
    void completed();
    void failed();
    void deliver(const HttpResult &result);
    void done();

    QUrl m_url;
    QByteArray m_body;
    bool m_get = false;
    bool m_withCookie = false;
    bool m_cancelled = false;
    bool m_finished = false;
    bool m_counted = false;
    QPointer<QNetworkReply> m_reply;
};
