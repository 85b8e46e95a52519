/*
 * Test helpers for the request layer. RecordingDelegate keeps every result that HttpUtil hands to
 * httpOk and can run a callback on each one. makeRequest sets an HttpUtil's endpoint, method,
 * cookie, queue and parameter fields in one call. RecordingFeedback writes down in order the
 * progress and notices the layer asks to show.
 */
#pragma once

#include "net/HttpResult.h"
#include "net/HttpUtil.h"
#include "net/RequestFeedback.h"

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
        // The result is appended before the callback runs, so a callback already finds it counted
        // in results.
        results.append(result);
        if (onResult)
            onResult(result);
    }
};

// The endpoint becomes transactionId, which the tests later read back from each result as
// resultType. get chooses GET over POST, login sets isLoginCookie, and queue sets isQueue.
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

// The request layer without a screen: what it asks the installed feedback to show.
class RecordingFeedback : public RequestFeedback
{
public:
    struct Notice {
        QString title;
        QString text;
        QStringList buttons;
        Answer answer;
    };
    QStringList progress; // "show <canCancel> <text>" and "close", in order
    QList<Notice> notices;

    void showProgress(bool canCancel, const QString &text) override
    {
        // Each progress entry records whether it could be cancelled and its text, so a test can
        // compare the whole sequence as strings.
        progress.append(QStringLiteral("show %1 %2").arg(canCancel ? "cancellable" : "fixed", text));
    }
    void closeProgress() override { progress.append(QStringLiteral("close")); }
    QObject *tell(const QString &title, const QString &text, const QStringList &buttons, Answer answer) override
    {
        // The Answer is kept with the notice, so a test can reply to it later.
        notices.append({title, text, buttons, std::move(answer)});
        // No widget is created for a notice, so the method returns nullptr.
        return nullptr;
    }
};
