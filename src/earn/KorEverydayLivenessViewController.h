#pragma once

#include "earn/model/LivenessModel.h"
#include "net/HttpResult.h"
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
    explicit KorEverydayLivenessViewController(QObject *parent = nullptr);
    ~KorEverydayLivenessViewController() override;

    void getRewordBtnAction();
    void excecuteTransctionForFinishedTheScoreWall(const QString &points, const QString &wallId);
    void executeLoginAction();
    void httpOk(const HttpResult &result) override;
    void backAction() override;

protected:
    void loadView() override;
    void viewWillAppear(bool animated) override;

private:
    void buildUpper(QWidget *upper);
    void buildLower(QWidget *lower);
    void showFigures(const LivenessModel::Figures &figures);

    QPointer<QWidget> m_contentView;
    QPointer<KorUILabel> m_signActive;
    QPointer<KorUILabel> m_yaoyiyaoActive;
    QPointer<KorUILabel> m_taskActive;
    QPointer<KorUILabel> m_refererActive;
    QPointer<KorUILabel> m_livenessPercent;
    QPointer<QProgressBar> m_myProgressView;
    QPointer<Button> m_rewardButton;
};
