#pragma once

#include "games/KorPopRewardInfoViewController.h"
#include "games/SlotMachineModel.h"
#include "platform/Button.h"
#include "platform/SlotMachineView.h"
#include "platform/ViewController.h"
#include "ui/KorUILabel.h"

#include "ui/UiViewTop.h"
#include <QLabel>

#include <QJsonObject>
#include <QList>
#include <QPixmap>
#include <QPointer>

// The four-reel slot machine played for points: the bets, the reels and the reward card. The
// spin itself (request, draw, stake and prize) is SlotMachineModel's, which outlives the
// screen; the screen turns the reels to its draws and tells it when they start and stop.
class KorTigerMachineViewController : public ViewController,
                                      public SlotMachineDataSource,
                                      public SlotMachineDelegate,
                                      public RewardPopupDelegate,
                                      public BackActionTarget
{
    Q_OBJECT
public:
    static constexpr int kFirstBetTag = 1000;
    static constexpr int kDefaultBet = 5000;
    using Phase = SlotMachineModel::Phase;

    explicit KorTigerMachineViewController(QObject *parent = nullptr);
    ~KorTigerMachineViewController() override;

    // The bet of a radio button's tag (0 for no such tag).
    static int betForTag(int tag);

    void bottomBtnAction(Button *sender);
    void rankLabelAction();
    void start2();
    void backAction() override;

    // A shake starts a spin while the screen is shown.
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
    Phase phase() const { return m_model ? m_model->phase() : Phase::Idle; }
    // The draw the model settled last, which the reels show.
    QList<int> slotIndexes() const { return m_model ? m_model->lastReels() : QList<int>(); }
    QJsonObject tigerMachineResultdic() const { return m_model ? m_model->lastDraw() : QJsonObject(); }
    QWidget *content() const { return m_content; }
    SlotMachineView *slotMachine() const { return m_slotMachine; }
    Button *startButton() const { return m_startButton; }
    KorUILabel *userID() const { return m_userID; }
    KorUILabel *coinNum() const { return m_coinNum; }
    KorPopRewardInfoViewController *popRewardInfoViewController() const { return m_popRewardInfoViewController; }

protected:
    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void refreshLabels();
    void turnReels(const QList<int> &reels);
    void showRefusal(const QString &errorText);

    int m_score = kDefaultBet;
    QList<QPixmap> m_slotIcons;
    QPointer<SlotMachineModel> m_model;
    QPointer<KorPopRewardInfoViewController> m_popRewardInfoViewController;
    QPointer<SlotMachineView> m_slotMachine;
    QPointer<Button> m_startButton;
    QPointer<QLabel> m_topView;
    QPointer<QWidget> m_content;
    QPointer<KorUILabel> m_userID;
    QPointer<KorUILabel> m_coinNum;
    QPointer<Button> m_rankLabel;
};
