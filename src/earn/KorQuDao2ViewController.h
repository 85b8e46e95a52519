#pragma once

#include "earn/ScoreReportRequest.h"
#include "net/HttpResult.h"
#include "net/SilentReLogin.h"
#include "platform/Button.h"
#include "platform/ViewController.h"
#include "platform/sdk/OfferWall.h"
#include "ui/UiViewTop.h"

#include <QPointer>

class QLabel;

// One earning channel: the chosen task, the rules, and the button that opens the task's
// offer wall over the tab shell. Each appearance asks the server for the points of a wall
// that was opened; points a wall SDK hands over are booked by finish reports.
class KorQuDao2ViewController : public ViewController,
                                public HttpUtilDelegate,
                                public OfferWallDelegate,
                                public ScoreReportListener,
                                public BackActionTarget
{
    Q_OBJECT
public:
    explicit KorQuDao2ViewController(QObject *parent = nullptr);
    ~KorQuDao2ViewController() override;

    // YES initialises the wall's SDK, NO opens the wall.
    void offerWallInitOrOpen(bool init);
    void appListBtnAction();
    void tgrAction();
    void backAction() override;

    // The point query of an opened wall.
    void selectPoint(const QString &wallId);
    // Resends the stored reports that were not settled, each for its own wall.
    void checkPointErrorPoint();
    void excecuteTransctionForFinishedTheScoreWall(const QString &points, const QString &wallId);
    void excecuteTransctionForFinishedTheScoreWallError(const ScoreReport &report);
    void showBtn();
    void executeLoginAction();
    void httpOk(const HttpResult &result) override;

    // Wall SDK callbacks.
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

    int currentTaskId() const { return m_currentTaskId; }
    QString strCurrentTaskId() const { return m_strCurrentTaskId; }
    QString taskName() const { return m_taskName; }
    int currentIndex() const { return m_currentIndex; }
    int currentScore() const { return m_currentScore; }
    QString str_date() const { return m_strDate; }
    Button *appListBtn() const { return m_appListBtn; }
    OfferWall *wall() const { return m_wall; }

    static QString iconFor(int index);
    static QString valueFor(int index);

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ViewController *host() const;
    // Settles the reports held for this wall by earlier consumes, given its balance now.
    void settleHeldReports(int balance);

    int m_currentTaskId = 0;
    QString m_strCurrentTaskId;
    QString m_taskName;
    int m_currentIndex = 0;
    int m_currentScore = 0;
    QString m_currentReportTime;   // the report m_currentScore went into; empty before one
    QString m_consumingReportTime; // held while the wall consumes its points
    QString m_strDate;
    QPointer<Button> m_appListBtn;
    QPointer<QLabel> m_recruitLabel;
    QPointer<OfferWall> m_wall;
    SilentReLogin m_relogin;
};
