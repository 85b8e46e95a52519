#pragma once

#include "net/HttpResult.h"
#include "net/RequestParams.h"

#include <QObject>
#include <QPointer>

// A second request descriptor with the properties and defaults of HttpUtil. Handing one to
// executeTransaction() only sets the request layer's shared queue width; nothing is sent.
class HttpCaller : public QObject
{
    Q_OBJECT
public:
    HttpCaller() = default;

    // Held weakly, as HttpUtil holds its delegate.
    template<typename T>
    void setDelegate(T *d)
    {
        setDelegate(d, d);
    }
    void setDelegate(QObject *object, HttpUtilDelegate *d)
    {
        m_delegateObject = object;
        m_delegate = d;
    }
    HttpUtilDelegate *delegate() const { return m_delegateObject ? m_delegate : nullptr; }

    QString pageId;
    QString transactionId;
    RequestParams transactionArgument;
    QString activityIndicatorText = QStringLiteral("请稍后");
    bool isShowActivityIndicator = true;
    bool isCanCancel = false;
    bool isGetMethod = false;
    bool isLoginCookie = false;
    bool isQueue = false;

    // The shared queue's width becomes 1 for a queued request and 3 otherwise.
    static void executeTransaction(const HttpCaller &request);

private:
    QPointer<QObject> m_delegateObject;
    HttpUtilDelegate *m_delegate = nullptr;
};
