#pragma once

#include "games/ShakeLottery.h"
#include "games/ShakeStage.h"
#include "net/HttpResult.h"
#include "net/SilentReLogin.h"
#include "platform/ViewController.h"
#include "ui/KorUILabel.h"
#include "ui/UiViewTop.h"

#include <QPointer>

// The paid lottery: up to ten draws a day, the day's count above the rules and a link to the
// latest winners. A draw's points are booked at once, its prize is shown 2 s later, and
// confirming it asks for the count again (the draw is ShakeLottery's).
class KorFuFeiYaoYiYaoViewController : public ViewController, public HttpUtilDelegate, public BackActionTarget
{
    Q_OBJECT
public:
    static constexpr int kDailyShakes = 10;
    static constexpr int kRewardDelayMs = ShakeLottery::kRewardDelayMs;
    static inline const QString kTaskId = QStringLiteral("26");

    explicit KorFuFeiYaoYiYaoViewController(QObject *parent = nullptr);
    ~KorFuFeiYaoYiYaoViewController() override;

    bool canBecomeFirstResponder() const override { return true; }
    void motionBegan(MotionSubtype motion) override;
    void motionEnded(MotionSubtype motion) override;

    void addAnimations();
    void showWinList();
    void executeLoginAction();
    void backAction() override;
    void httpOk(const HttpResult &result) override;

    int currentCount() const { return m_currentCount; }
    QWidget *yaoyaoView() const { return m_yaoyaoView; }
    KorUILabel *winList() const { return m_winList; }
    KorUILabel *yaoYiYaoCountLabel() const { return m_yaoYiYaoCountLabel; }
    KorUILabel *declareLabel() const { return m_declareLabel; }
    const ShakeStage &stage() const { return m_stage; }

protected:
    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void requestCount();
    void countReply(const HttpResult &result);
    // A draw's reply that drew nothing.
    void lotteryReply(const HttpResult &result);

    QPointer<QWidget> m_yaoyaoView;
    QPointer<KorUILabel> m_winList;
    QPointer<KorUILabel> m_yaoYiYaoCountLabel;
    QPointer<KorUILabel> m_declareLabel;
    ShakeStage m_stage;
    int m_currentCount = 0;
    SilentReLogin m_relogin;
};
