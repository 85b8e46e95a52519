#pragma once

#include "net/HttpResult.h"
#include "net/RequestParams.h"
#include "platform/WeakDelegate.h"

#include <QString>

// What a request to the service carries, with its defaults: the endpoint, the parameters,
// the overlay and the flags that choose how it is sent.
struct RequestFields {
    // Held weakly: a reply for a delegate that is gone is dropped.
    void setDelegate(HttpUtilDelegate *d) { m_delegate.set(d); }
    HttpUtilDelegate *delegate() const { return m_delegate.get(); }

    QString pageId;
    QString transactionId;
    RequestParams transactionArgument;
    QString activityIndicatorText = QStringLiteral("请稍后");
    bool isShowActivityIndicator = true;
    bool isCanCancel = false;
    bool isGetMethod = false;
    bool isLoginCookie = false;
    bool isQueue = false;
    // Sent as the idempotency header when not empty (requests that move points or change an
    // account).
    QByteArray idempotencyKey;

private:
    WeakDelegate<HttpUtilDelegate> m_delegate;
};
