#pragma once

#include "net/HttpResult.h"
#include "net/RequestParams.h"

#include <QObject>
#include <QPointer>

// What a request to the service carries, with its defaults: the endpoint, the parameters,
// the overlay and the flags that choose how it is sent.
struct RequestFields {
    // Held weakly: a reply for a delegate that is gone is dropped.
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

private:
    QPointer<QObject> m_delegateObject;
    HttpUtilDelegate *m_delegate = nullptr;
};
