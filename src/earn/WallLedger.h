#pragma once

#include "earn/ScoreReportRequest.h"
#include "net/HttpResult.h"
#include "net/SilentReLogin.h"
#include "platform/sdk/OfferWallDelegate.h"

#include <QObject>
#include <QPointer>
#include <QString>

// The points of one offer wall on their way to the user's record: the point query of an
// opened wall, the finish reports of points its SDK hands over (held on disk while the SDK
// gives them up, settled by its balance at the next start) and the resends of reports the
// server has not settled. A ledger lives for the process, so what is under way is booked
// whatever has become of the channel screen; the screen draws what the ledger tells it.
class WallLedger : public QObject, public HttpUtilDelegate, public OfferWallDelegate, public ScoreReportListener
{
    Q_OBJECT
public:
    // The ledger of the wall with this id (as the task list gives it).
    static WallLedger &forWall(const QString &wallId);
    ~WallLedger() override;

    QString wallId() const { return m_wallId; }

    // A channel screen of the wall is built: what an earlier screen left unreported is
    // forgotten (a new SDK object holds it), and stored reports go out again.
    void begin();
    // The screen appears: after a quiet session a re-login, else the point query.
    void appeared();
    // The wall was opened: the next appearance asks the server for its points.
    void markOpened();
    // The wall's SDK is initialised: it is asked what it holds, which settles reports held
    // while it gave up points when a run ended.
    void started(OfferWall *wall);

    // The point query of an opened wall.
    void selectPoint();
    // Resends the stored reports that were not settled, each for its own wall.
    void checkPointErrorPoint();
    void excecuteTransctionForFinishedTheScoreWall(const QString &points);
    void excecuteTransctionForFinishedTheScoreWallError(const ScoreReport &report);
    void executeLoginAction();
    void httpOk(const HttpResult &result) override;

    // Points last handed over by the wall's SDK and not yet settled.
    int currentScore() const { return m_currentScore; }
    // Time of the last finish report.
    QString str_date() const { return m_strDate; }

    QString offerWallAppKey(OfferWall *wall) override;
    QString offerWallUserId(OfferWall *wall) override;
    bool offerWallLogMode(OfferWall *wall) override;
    void offerWallPointsChecked(OfferWall *wall, int balance) override;
    void offerWallPointsConsumed(OfferWall *wall, int remaining) override;
    void offerWallScoreReceived(OfferWall *wall, int score) override;
    void offerWallSpendResult(OfferWall *wall, bool ok) override;
    void offerWallSpendFailed(OfferWall *wall) override;

    void scoreReportNeedsLogin() override;
    void scoreReportSucceeded(const ScoreReport &report) override;

signals:
    // Nothing more is asked of the server for now: the wall button may be used.
    void ready();

private:
    explicit WallLedger(const QString &wallId);
    // Settles the reports held for this wall by earlier consumes, given its balance now.
    void settleHeldReports(int balance);

    QString m_wallId;
    int m_currentScore = 0;
    QString m_currentReportTime;   // the report m_currentScore went into; empty before one
    QString m_consumingReportTime; // held while the wall consumes its points
    QString m_strDate;
    SilentReLogin m_relogin;
};
