/*
 * Builds the slot machine screen and relays between its widgets and the shared SlotMachineModel.
 * The start button and a shake both call start2, which asks the model to spin with the selected
 * bet. The model's drawn signal turns the reels, refused shows an alert, and a return to the idle
 * phase enables start again. The reel view's delegate calls tell the model when the reels start
 * and stop, and the end of sliding shows a fresh reward card. The bet comes from whichever tagged
 * radio button was pressed last, mapped to points through kBets.
 */
#include "games/KorTigerMachineViewController.h"

#include "net/Reply.h"
#include "platform/Alert.h"
#include "platform/Background.h"
#include "platform/Button.h"
#include "platform/Device.h"
#include "platform/Font.h"
#include "platform/Frame.h"
#include "platform/Images.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"
#include "platform/PopupPresenter.h"
#include "platform/ScreenFactory.h"
#include "platform/UserDefaults.h"
#include "platform/ViewTag.h"
#include "protocol/ApiNames.h"
#include "store/JsonValue.h"
#include "store/KorBusinessContext.h"
#include "store/ScreenHandOffs.h"
#include "store/UserRecord.h"
#include "ui/KorUILabel.h"

#include <QLabel>
#include <QTimer>

using namespace Qt::StringLiterals;

LUMENO_REGISTER_SCREEN(KorTigerMachineViewController)

namespace {
// One bet choice: the radio button's view tag, its caption and the points it stakes. The tags run
// from 1000 to 1003, and bottomBtnAction tells the radios from other buttons by a tag above 999.
struct Bet {
    int tag;
    const char16_t *label;
    int points;
};
constexpr Bet kBets[] = {
    {1000, u"下注5千", 5000},
    {1001, u"下注1万", 10000},
    {1002, u"下注2万", 20000},
    {1003, u"下注5万", 50000},
};

const QString kRadioSelected = u"RadioButton-Selected.png"_s;
const QString kRadioUnselected = u"RadioButton-Unselected.png"_s;
const QString kBadDrawText = u"摇奖结果有误，本次不扣Lumbi，请稍后再试"_s;
// How long a shake keeps the start button drawn as pressed, in milliseconds.
constexpr int kHighlightMSecs = 800;
constexpr qreal kReelWidth = 65;
constexpr qreal kReelSpacing = 5;
// The reel view is centred horizontally in loadView, and its height also places the bet row and
// the start button below the header.
constexpr QSizeF kReelViewSize(291, 193);

// Picks the taller layout when the device mode is 640 by 1136; every vertical position in loadView
// depends on it.
bool fourInch() { return Device::instance().currentMode() == QSize(640, 1136); }
} // namespace

KorTigerMachineViewController::KorTigerMachineViewController(QObject *parent)
    : ViewController(parent)
{
    // The reel icons, handed to the reel view through iconsForSlotsInSlotMachine.
    m_slotIcons = {Images::image(u"s000"_s), Images::image(u"s001"_s), Images::image(u"s002"_s),
                   Images::image(u"s003"_s)};
    // A shared instance, so it keeps its state between visits to this screen. The QPointer goes
    // null if the model is destroyed, and every use checks it.
    m_model = &SlotMachineModel::sharedInstance();
}

KorTigerMachineViewController::~KorTigerMachineViewController()
{
    // The reel view gets no delegate calls into this object once it is being destroyed.
    if (m_slotMachine)
        m_slotMachine->setDelegate(nullptr);
    // Left while the reels turn: the model books the prize the server has paid.
    if (m_model) {
        // Drops every connection from the model to this screen before detaching it as a viewer.
        disconnect(m_model, nullptr, this, nullptr);
        m_model->detach(this);
    }
}

// Linear search of kBets: for example tag 1002 gives 20000.
int KorTigerMachineViewController::betForTag(int tag)
{
    for (const Bet &bet : kBets)
        if (bet.tag == tag)
            return bet.points;
    return 0;
}

void KorTigerMachineViewController::loadView()
{
    ViewController::loadView();
    // Each view build resets the bet to 5000, which matches the first radio being drawn as
    // selected below.
    m_score = kDefaultBet;
    Background::set(view(), QColor(236, 236, 236));
    m_content = UiViewTop::initTopView3(view(), u"游戏中心"_s, this);
    QWidget *content = m_content;
    const bool tall = fourInch();
    // The header is 200 high on the tall layout and 112 otherwise. The labels sit 33 or 23 above
    // its bottom, at y 167 or 89.
    const qreal headerHeight = tall ? 200 : 112;

    m_topView = new QLabel(content);
    m_topView->setObjectName(u"topView"_s);
    m_topView->setScaledContents(true);
    m_topView->setPixmap(Images::image(u"topbackground.png"_s));
    Frame::set(m_topView, QRectF(0, 0, 320, headerHeight));
    const qreal labelY = headerHeight - (tall ? 33 : 23);
    m_userID = new KorUILabel(QRectF(35, labelY, 60, 20), Font::system(14), Qt::white, m_topView);
    m_userID->setObjectName(u"userID"_s);
    m_coinNum = new KorUILabel(QRectF(133, labelY, 60, 20), Font::system(14), Qt::white, m_topView);
    m_coinNum->setObjectName(u"coinNum"_s);
    m_rankLabel = new Button(m_topView);
    m_rankLabel->setObjectName(u"rankLabel"_s);
    Frame::set(m_rankLabel, QRectF(225, labelY, 80, 20));
    // The caption lets clicks through, so the whole button area answers them.
    auto *rules = new KorUILabel(QRectF(10, 0, 60, 20), Font::system(14), Qt::white, m_rankLabel);
    rules->setObjectName(u"rankLabelText"_s);
    rules->setAttribute(Qt::WA_TransparentForMouseEvents);
    rules->setText(u"游戏规则"_s);
    connect(m_rankLabel, &Button::clicked, this, &KorTigerMachineViewController::rankLabelAction);

    m_slotMachine = new SlotMachineView(content);
    m_slotMachine->setObjectName(u"slotMachine"_s);
    // The reel view's centre is at y 310 or 222. With a height of 193, its top is at 213.5 or
    // 125.5.
    const qreal centreY = tall ? 310 : 222;
    Frame::set(m_slotMachine,
               QRectF((view()->width() - kReelViewSize.width()) / 2, centreY - kReelViewSize.height() / 2,
                      kReelViewSize.width(), kReelViewSize.height()));
    m_slotMachine->setContentInset(QMarginsF(8, 5, 8, 5));
    m_slotMachine->setBackgroundImage(Images::image(u"SlotMachineBackground"_s));
    m_slotMachine->setCoverImage(Images::image(u"SlotMachineCover"_s));
    m_slotMachine->setDelegate(this);
    m_slotMachine->setDataSource(this);

    // The bet row starts below the header plus the reel height, for example 112 + 193 = 305. That
    // puts the radios at y 330 and x 11, 88, 165 and 242, each with its caption 18 to the right.
    const qreal row = headerHeight + kReelViewSize.height();
    for (int i = 0; i < int(std::size(kBets)); ++i) {
        auto *radio = new Button(content);
        radio->setObjectName(u"betButton%1"_s.arg(i));
        ViewTag::set(radio, kBets[i].tag);
        Frame::set(radio, QRectF(11 + 77 * i, row + 25, 20, 20));
        radio->setImage(Images::image(i == 0 ? kRadioSelected : kRadioUnselected), Button::Normal);
        radio->setImage(Images::image(kRadioSelected), Button::Highlighted);
        // Each radio passes itself, so bottomBtnAction can read its tag.
        connect(radio, &Button::clicked, this, [this, radio] { bottomBtnAction(radio); });
        auto *label =
            new KorUILabel(QRectF(29 + 77 * i, row + 27, 50, 15), Font::system(14), KorUILabel::AlignCenter, content);
        label->setObjectName(u"betLabel%1"_s.arg(i));
        label->setText(QString::fromUtf16(kBets[i].label));
    }

    m_startButton = new Button(content);
    m_startButton->setObjectName(u"startButton"_s);
    // The start button sits at the header plus 60 plus the reel height, for example 112 + 60 + 193
    // = 365.
    Frame::set(m_startButton, QRectF(15, headerHeight + 60 + kReelViewSize.height(), 290, 50));
    m_startButton->setBackgroundImage(Images::image(u"simpleBtn.png"_s), Button::Normal);
    m_startButton->setBackgroundImage(Images::image(u"simpleBtnSel.png"_s), Button::Highlighted);
    m_startButton->setTitle(u"开始"_s, Button::Normal);
    connect(m_startButton, &Button::clicked, this, &KorTigerMachineViewController::start2);

    // The spins show here once there are reels to turn; a screen only made is no viewer.
    if (!m_model)
        return;
    disconnect(m_model, nullptr, this, nullptr); // a rebuilt view connects again
    m_model->attach(this);
    connect(m_model, &SlotMachineModel::drawn, this, &KorTigerMachineViewController::turnReels);
    connect(m_model, &SlotMachineModel::refused, this, &KorTigerMachineViewController::showRefusal);
    // Start is enabled again whenever the model returns to idle, independent of the reel view's
    // end-of-sliding callback.
    connect(m_model, &SlotMachineModel::phaseChanged, this, [this](Phase phase) {
        if (phase == Phase::Idle && m_startButton)
            m_startButton->setEnabled(true);
    });
}

void KorTigerMachineViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // Hides the navigation bar, because the title bar is the top view built in loadView.
    if (NavigationController *nav = navigationController())
        nav->setNavigationBarHidden(true);
    // Reads the reloaded user record on every appearance, so the id and the points match the
    // record as it is now.
    refreshLabels();
}

void KorTigerMachineViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    // Being first responder lets motionEnded receive shakes. It is resigned in viewWillDisappear,
    // so shakes only count while the screen is shown.
    becomeFirstResponder();
}

void KorTigerMachineViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    resignFirstResponder();
}

void KorTigerMachineViewController::refreshLabels()
{
    const UserRecord user = UserRecord::reloaded();
    if (m_userID)
        m_userID->setText(user.id());
    if (m_coinNum)
        m_coinNum->setText(user.text(UserField::availablePointsCount).value_or(QString()));
}

void KorTigerMachineViewController::bottomBtnAction(Button *sender)
{
    if (!m_content || !sender)
        return;
    // Resets the bet radios to unselected before the sender is drawn selected. These are the
    // direct child buttons of the content with tags 1000 to 1003.
    for (auto *button : m_content->findChildren<Button *>(Qt::FindDirectChildrenOnly))
        if (ViewTag::of(button) > 999)
            button->setImage(Images::image(kRadioUnselected), Button::Normal);
    sender->setImage(Images::image(kRadioSelected), Button::Normal);
    // An unknown tag makes the bet 0.
    m_score = betForTag(ViewTag::of(sender));
    Log::write(QString::number(m_score));
}

void KorTigerMachineViewController::rankLabelAction()
{
    Alert::show(
        u"游戏规则"_s,
        u"选择下注金额点击开始后摇杆机转动，若出现三个一样的图案则系统奖励2倍押金，若出现四个一样的图案则系统奖励4倍押金."_s,
        {Reply::kOk});
}

void KorTigerMachineViewController::start2()
{
    // Only a Locked answer is handled here. The screen follows every other outcome through the
    // model's signals connected in loadView.
    if (m_model && m_model->spin(m_score) == SlotMachineModel::Start::Locked)
        Alert::show(u"温馨提示"_s, u"该游戏2级后解锁(签到3天即可)"_s, {Reply::kOk});
}

void KorTigerMachineViewController::motionEnded(MotionSubtype)
{
    // A shake while a spin is under way, or before the view exists, does nothing.
    if (phase() != Phase::Idle || !m_startButton)
        return;
    m_startButton->setDown(true);
    // The timer's context is the button, and the button is captured as a QPointer, so a destroyed
    // button is neither called back nor touched.
    QTimer::singleShot(kHighlightMSecs, m_startButton, [button = m_startButton] {
        if (button)
            button->setDown(false);
    });
    start2();
}

void KorTigerMachineViewController::showRefusal(const QString &errorText)
{
    // An empty text gets the bad-draw notice and the session error gets a re-login alert. Any
    // other text is shown as it came.
    if (errorText.isEmpty())
        Alert::show(Reply::kNoticeTitle, kBadDrawText, {Reply::kOk});
    else if (errorText == Reply::kSessionError)
        Alert::show(u"身份验证失败"_s, u"请退出重新登录Lumeno"_s, {Reply::kOk});
    else
        Alert::show(Reply::kNoticeTitle, errorText, {Reply::kOk});
}

void KorTigerMachineViewController::turnReels(const QList<int> &reels)
{
    // The winning symbol is stored for the reward card before the reel check, so it is kept even
    // when no reel view exists.
    UserDefaults::setInteger(KorPopRewardInfoViewController::kShowIndexKey, SlotMachineModel::winningSymbol(reels));
    if (!m_slotMachine)
        return; // the model books a draw no reels turned
    // The results are set before sliding starts, so the reels stop on this draw.
    m_slotMachine->setSlotResults(reels);
    m_slotMachine->startSliding();
}

int KorTigerMachineViewController::numberOfSlotsInSlotMachine(SlotMachineView *)
{
    return SlotMachineModel::kReelCount;
}

QList<QPixmap> KorTigerMachineViewController::iconsForSlotsInSlotMachine(SlotMachineView *) { return m_slotIcons; }

qreal KorTigerMachineViewController::slotWidthInSlotMachine(SlotMachineView *) { return kReelWidth; }

qreal KorTigerMachineViewController::slotSpacingInSlotMachine(SlotMachineView *) { return kReelSpacing; }

void KorTigerMachineViewController::slotMachineWillStartSliding(SlotMachineView *)
{
    // Start stays disabled for the whole slide, and the model learns that the reels are turning.
    if (m_startButton)
        m_startButton->setEnabled(false);
    if (m_model)
        m_model->reelsStarted();
    refreshLabels();
}

void KorTigerMachineViewController::slotMachineDidEndSliding(SlotMachineView *)
{
    if (m_startButton)
        m_startButton->setEnabled(true);

    // A fresh card is made for every draw, with this screen as its parent and delegate. The
    // previous card is kept until the new one is presented, and only then deleted.
    QPointer<KorPopRewardInfoViewController> old = m_popRewardInfoViewController;
    m_popRewardInfoViewController = new KorPopRewardInfoViewController(this);
    m_popRewardInfoViewController->setDelegate(this);
    // Hands off the draw's title text for the card to pick up.
    HandOff::RewardMessage::give(JsonValue::text(tigerMachineResultdic().value(u"title"_s)));
    PopupPresenter::presentPopupViewController(m_popRewardInfoViewController, this, PopupPresenter::Fade);
    delete old.data();

    // The model hears that the reels stopped only after the card is up.
    if (m_model)
        m_model->reelsStopped();
}

void KorTigerMachineViewController::cancelDButtonClicked(KorPopRewardInfoViewController *card)
{
    // The card is deleted later, once the presenter shown for this screen is destroyed, so it is
    // not deleted while it is still being dismissed.
    if (PopupPresenter *shown = PopupPresenter::presented(this); shown && card)
        connect(shown, &QObject::destroyed, card, &QObject::deleteLater);
    PopupPresenter::dismissPopupViewController(this, PopupPresenter::SlideBottomBottom);
    // With the pointer cleared, the next draw finds no old card to delete and leaves this one to
    // its deferred deletion.
    m_popRewardInfoViewController.clear();
    // The points are read again from the reloaded record once the card closes.
    if (m_coinNum)
        m_coinNum->setText(UserRecord::reloaded().text(UserField::availablePointsCount).value_or(QString()));
}

// Back closes this screen with animation rather than popping a navigation stack.
void KorTigerMachineViewController::backAction() { dismissViewController(true); }
