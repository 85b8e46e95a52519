#pragma once

#include "earn/model/ScoreReport.h"
#include "net/HttpResult.h"

#include <QObject>
#include <QPointer>

// What sent a finish report (a wall's ledger) and wants to hear how it ended.
class ScoreReportListener
{
public:
    virtual ~ScoreReportListener() = default;
    // The server no longer knows the session: the report stays stored for the next try.
    virtual void scoreReportNeedsLogin() = 0;
    // The server settled the report with a success.
    virtual void scoreReportSucceeded(const ScoreReport &report) = 0;
};

// One POST "finish_user_task_1001" and the handling of its reply. Each request carries its
// own report, so several reports may be under way at once. The report is stored before it
// goes out and leaves the store only with a reply that settles it: a success (booked here,
// whether or not its sender still exists) or a refusal other than an expired session or
// a rejected token.
class ScoreReportRequest : public QObject, public HttpUtilDelegate
{
    Q_OBJECT
public:
    // resend: a stored report sent again ("finish_type" = "1"). False when nothing went out:
    // the report is already under way (it goes out again only after its reply or failure),
    // or its record could not be enciphered.
    template<typename Listener>
    static bool send(const ScoreReport &report, bool resend, Listener *listener)
    {
        return send(report, resend, listener, listener);
    }
    static bool send(const ScoreReport &report, bool resend, QObject *guard, ScoreReportListener *listener);

    ~ScoreReportRequest() override;
    void httpOk(const HttpResult &result) override;

private:
    ScoreReportRequest(const ScoreReport &report, QObject *guard, ScoreReportListener *listener);
    ScoreReportListener *listener() const { return m_guard ? m_listener : nullptr; }
    void refused(const QString &errorText);

    ScoreReport m_report;
    QPointer<QObject> m_guard;
    ScoreReportListener *m_listener = nullptr;
};
