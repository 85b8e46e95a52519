#pragma once

#include "games/ShakeLottery.h"
#include "games/ShakeStage.h"
#include "net/HttpResult.h"
#include "net/SilentReLogin.h"
#include "platform/ViewController.h"
#include "ui/KorUILabel.h"
#include "ui/UiViewTop.h"

#include <QPointer>

// The daily free lottery: a shake parts the logo, the server draws the prize, the points are
// booked at once and the prize is announced 2 s later (the draw is ShakeLottery's; the screen
// tells what drew nothing).
class KorFreeHaveAShakeViewController : public ViewController, public HttpUtilDelegate, public BackActionTarget
{
    Q_OBJECT
public:
    static constexpr int kRewardDelayMs = ShakeLottery::kRewardDelayMs;

    explicit KorFreeHaveAShakeViewController(QObject *parent = nullptr);
    ~KorFreeHaveAShakeViewController() override;

    bool canBecomeFirstResponder() const override { return true; }
    void motionBegan(MotionSubtype motion) override;
    void motionEnded(MotionSubtype motion) override;

    void addAnimations();
    void executeLoginAction();
    void backAction() override;
    void httpOk(const HttpResult &result) override;

    QWidget *yaoyaoView() const { return m_yaoyaoView; }
    KorUILabel *declareLabel() const { return m_declareLabel; }
    const ShakeStage &stage() const { return m_stage; }

protected:
    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    // A draw's reply that drew nothing.
    void lotteryReply(const HttpResult &result);

    QPointer<QWidget> m_yaoyaoView;
    QPointer<KorUILabel> m_declareLabel;
    ShakeStage m_stage;
    SilentReLogin m_relogin;
};
