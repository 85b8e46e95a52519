#pragma once

#include "net/HttpResult.h"
#include "net/HttpUtil.h"

#include <QList>
#include <QObject>

// A screen stand-in that records what reaches httpOk.
class RecordingDelegate : public QObject, public HttpUtilDelegate
{
public:
    QList<HttpResult> results;
    std::function<void(const HttpResult &)> onResult;
    void httpOk(const HttpResult &result) override
    {
        results.append(result);
        if (onResult)
            onResult(result);
    }
};

inline HttpUtil *makeRequest(RecordingDelegate *d, const QString &endpoint, bool get, bool login = false,
                             bool queue = false, const RequestParams &params = {})
{
    auto *r = new HttpUtil;
    r->setDelegate(d);
    r->transactionId = endpoint;
    r->isGetMethod = get;
    r->isLoginCookie = login;
    r->isQueue = queue;
    r->transactionArgument = params;
    return r;
}
