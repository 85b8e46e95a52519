#pragma once

#include "games/KorPopRewardInfoViewController.h"
#include "net/HttpResult.h"
#include "platform/Button.h"
#include "platform/SlotMachineView.h"
#include "platform/ViewController.h"
#include "ui/KorUILabel.h"

#include "ui/UiViewTop.h"
#include <QLabel>

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <optional>

// The four-reel slot machine played for points. The server draws the reels; the bet leaves
// the local balance when they start and the prize joins it when they stop. One spin at a
// time: from the request until the reels stop (or the reply fails) a start is refused.
class KorTigerMachineViewController : public ViewController,
                                      public HttpUtilDelegate,
                                      public SlotMachineDataSource,
                                      public SlotMachineDelegate,
                                      public RewardPopupDelegate,
                                      public BackActionTarget
{
    Q_OBJECT
public:
    static constexpr int kFirstBetTag = 1000;
    static constexpr int kDefaultBet = 5000;
    // The game opens above this level.
    static constexpr qint64 kLockedLevel = 1;
    static constexpr int kReelCount = 4;
    // Past the request layer's time-out: a request that never comes back frees the button.
    static int watchdogMSecs();

    enum class Phase { Idle, Requested, Turning };

    explicit KorTigerMachineViewController(QObject *parent = nullptr);
    ~KorTigerMachineViewController() override;

    // The bet of a radio button's tag (0 for no such tag).
    static int betForTag(int tag);
    // The symbol shown at least three times among the four, else -1.
    static int winningSymbol(const QList<int> &indexes);
    // "a,b,c,d", each 0 to 3; nullopt for anything else.
    static std::optional<QList<int>> parseReels(const QJsonValue &data);

    void bottomBtnAction(Button *sender);
    void rankLabelAction();
    void start2();
    void backAction() override;
    void httpOk(const HttpResult &result) override;

    bool canBecomeFirstResponder() const override { return true; }
    void motionEnded(MotionSubtype motion) override;

    int numberOfSlotsInSlotMachine(SlotMachineView *machine) override;
    QList<QPixmap> iconsForSlotsInSlotMachine(SlotMachineView *machine) override;
    qreal slotWidthInSlotMachine(SlotMachineView *machine) override;
    qreal slotSpacingInSlotMachine(SlotMachineView *machine) override;
    void slotMachineWillStartSliding(SlotMachineView *machine) override;
    void slotMachineDidEndSliding(SlotMachineView *machine) override;
    void cancelDButtonClicked(KorPopRewardInfoViewController *card) override;

    int score() const { return m_score; }
    Phase phase() const { return m_phase; }
    QList<int> slotIndexes() const { return m_slotIndexes; }
    QJsonObject tigerMachineResultdic() const { return m_tigerMachineResultdic; }
    QWidget *content() const { return m_content; }
    SlotMachineView *slotMachine() const { return m_slotMachine; }
    Button *startButton() const { return m_startButton; }
    KorUILabel *userID() const { return m_userID; }
    KorUILabel *coinNum() const { return m_coinNum; }
    KorPopRewardInfoViewController *popRewardInfoViewController() const { return m_popRewardInfoViewController; }

protected:
    void loadView() override;
    void viewWillAppear(bool animated) override;

private:
    void refreshLabels();
    void spinRefused(const QString &message);
    void endRequest();
    void showReplyError(const QString &errorText);

    int m_score = kDefaultBet;
    int m_spinBet = 0;
    int m_requestSerial = 0;
    Phase m_phase = Phase::Idle;
    QList<int> m_slotIndexes;
    QList<QPixmap> m_slotIcons;
    QJsonObject m_tigerMachineResultdic;
    // The prize of the reels now turning, booked when they stop or when the screen goes.
    std::optional<QJsonValue> m_pendingPrize;
    QTimer m_watchdog;
    QPointer<KorPopRewardInfoViewController> m_popRewardInfoViewController;
    QPointer<SlotMachineView> m_slotMachine;
    QPointer<Button> m_startButton;
    QPointer<QLabel> m_topView;
    QPointer<QWidget> m_content;
    QPointer<KorUILabel> m_userID;
    QPointer<KorUILabel> m_coinNum;
    QPointer<Button> m_rankLabel;
};
