#pragma once

#include "net/RequestParams.h"
#include "platform/WeakDelegate.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <optional>

class QMetaObject;
class QNetworkAccessManager;
class QNetworkReply;

// What the spare client tells the object that started it; both get the response text.
class KorNetworkDelegate
{
public:
    virtual ~KorNetworkDelegate() = default;
    virtual void onSuccess(const QString &responseText) = 0;
    virtual void onError(const QString &responseText) = 0;
};

// A second, delegate-based HTTP client: one GET or one form POST to the API base, with the
// "cookieStr" of "kCookie.json" as its cookie. Going to the background cancels the GET.
class KorNetworkHttpClient : public QObject
{
    Q_OBJECT
public:
    // Form fields of a POST (the GET constructor takes query arguments).
    struct PostArgument {
        RequestParams fields;
    };

    // GET of getUrlWithTransaction(transaction, argument).
    explicit KorNetworkHttpClient(const QString &transaction, const std::optional<RequestParams> &argument = {},
                                  QObject *parent = nullptr);
    // Form POST to the API base + transaction.
    KorNetworkHttpClient(const QString &transaction, const PostArgument &postArgument, QObject *parent = nullptr);
    ~KorNetworkHttpClient() override;

    // Held weakly; a delegate that is gone (or is no longer of the class it had at the start)
    // hears nothing.
    void setDelegate(KorNetworkDelegate *d) { m_delegate.set(d); }
    KorNetworkDelegate *delegate() const { return m_delegate.get(); }
    const QMetaObject *originalClass() const { return m_originalClass; }

    QUrl url() const { return m_url; }
    bool isPost() const { return m_post; }

    void startAsy();
    void startPostAsy();
    // Stops the GET and drops its callbacks.
    void cancel();

    // Transactions that are sent without the stored cookie.
    static bool sendsCookie(const QString &transaction, bool post);

private:
    void start(bool post);
    void onRedirected(QNetworkReply *reply, const QUrl &target);
    void onMetaDataChanged();
    void onFinished();
    void applicationDidEnterBackgroundNotification();

    QString m_transaction;
    QUrl m_url;
    QByteArray m_formBody;
    bool m_post = false;
    WeakDelegate<KorNetworkDelegate> m_delegate;
    const QMetaObject *m_originalClass = nullptr;
    QNetworkAccessManager *m_manager = nullptr;
    QPointer<QNetworkReply> m_getReply;
    QPointer<QNetworkReply> m_postReply;
    QPointer<QNetworkReply> m_refusedRedirect;
};
