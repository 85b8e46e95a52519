#pragma once

#include "net/ActionKey.h"
#include "net/HttpResult.h"
#include "net/SilentReLogin.h"
#include "platform/Button.h"
#include "platform/ViewController.h"
#include "ui/KorUILabel.h"
#include "ui/UiViewTop.h"

#include <QPointer>
#include <QProgressBar>

// Today's liveness: the four daily tasks' shares as the server measures them, their total,
// and the reward for a full 100 %, claimed with a finish report of its own.
class KorEverydayLivenessViewController : public ViewController, public HttpUtilDelegate, public BackActionTarget
{
    Q_OBJECT
public:
    static inline const QString kTaskId = QStringLiteral("100");
    static inline const QString kPoints = QStringLiteral("100000");

    explicit KorEverydayLivenessViewController(QObject *parent = nullptr);
    ~KorEverydayLivenessViewController() override;

    void getRewordBtnAction();
    void excecuteTransctionForFinishedTheScoreWall(const QString &points, const QString &wallId);
    void executeLoginAction();
    void httpOk(const HttpResult &result) override;
    void backAction() override;

    KorUILabel *signActive() const { return m_signActive; }
    KorUILabel *yaoyiyaoActive() const { return m_yaoyiyaoActive; }
    KorUILabel *taskActive() const { return m_taskActive; }
    KorUILabel *refererActive() const { return m_refererActive; }
    KorUILabel *livenessPercent() const { return m_livenessPercent; }
    QProgressBar *myProgressView() const { return m_myProgressView; }
    Button *rewardButton() const { return m_rewardButton; }
    int totoalLiveness() const { return m_totoalLiveness; }
    // The bar's fill, 0 to 1, as the total shows it.
    double progress() const { return m_progress; }

protected:
    void loadView() override;
    void viewWillAppear(bool animated) override;

private:
    void buildUpper(QWidget *upper);
    void buildLower(QWidget *lower);
    void livenessReply(const HttpResult &result);
    void claimReply(const HttpResult &result);

    QPointer<QWidget> m_contentView;
    QPointer<KorUILabel> m_signActive;
    QPointer<KorUILabel> m_yaoyiyaoActive;
    QPointer<KorUILabel> m_taskActive;
    QPointer<KorUILabel> m_refererActive;
    QPointer<KorUILabel> m_livenessPercent;
    QPointer<QProgressBar> m_myProgressView;
    QPointer<Button> m_rewardButton;
    int m_totoalLiveness = 0;
    double m_progress = 0;
    SilentReLogin m_relogin;
    ActionKey m_claimKey;
};
