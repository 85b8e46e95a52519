/*
 * Runs the one-time inviter-code form: a text field for the code, a confirm button and a
 * screen-drawn navigation bar. The business logic lives in the InviterModel that model() returns:
 * confirm, login and HTTP replies are all forwarded to it. The constructor ties the model's
 * signals to the screen. rewarded keeps the reward alert, rewardNoticeClosed leaves the screen,
 * and reloggedIn reruns the appearance check. On each appearance the model is told, and the stored
 * flag decides whether the screen stays or raises an alert whose button leaves it.
 */
#include "earn/KorGetInvitationViewController.h"

#include "net/Reply.h"
#include "platform/Alert.h"
#include "platform/Background.h"
#include "platform/Device.h"
#include "platform/Font.h"
#include "platform/Frame.h"
#include "platform/Images.h"
#include "platform/NavigationController.h"
#include "platform/ScreenFactory.h"
#include "platform/UserDefaults.h"
#include "store/KorBusinessContext.h"
#include "ui/AppColors.h"
#include "ui/KorUILabel.h"

#include <QLabel>

using namespace Qt::StringLiterals;

LUMENO_REGISTER_SCREEN(KorGetInvitationViewController)

namespace {
// Bar height used both for the bar frame and to center the 22-point back button vertically: (44 -
// 22) / 2 = 11.
constexpr int kNavigationBarHeight = 44;

// Every method here reaches the InviterModel through this one call to sharedModel, so signals and
// forwarded calls all concern the same object.
InviterModel &model() { return sharedModel<InviterModel>(); }
} // namespace

// These settings feed the keyboard helper that the two text-field callbacks below rely on.
KorGetInvitationViewController::KorGetInvitationViewController(QObject *parent)
    : ViewController(parent)
    , m_keyboard({.homeX = 0, .extraRaise = 0, .homeOnSmallOverlap = false, .homeOnReturn = true})
{
    InviterModel &inviter = model();
    // If the notice is not an Alert, the cast yields null and the stored pointer is cleared.
    connect(&inviter, &InviterModel::rewarded, this,
            [this](QObject *notice) { m_successGetScore = qobject_cast<Alert *>(notice); });
    // The reward's button leaves the screen.
    connect(&inviter, &InviterModel::rewardNoticeClosed, this, &KorGetInvitationViewController::backAction);
    // A fresh login replays the appearance steps without animation, so the model is told again and
    // the flag is checked again.
    connect(&inviter, &FeatureModel::reloggedIn, this, [this] { viewWillAppear(false); });
}

KorGetInvitationViewController::~KorGetInvitationViewController() = default;

void KorGetInvitationViewController::loadView()
{
    ViewController::loadView();
    Background::set(view(), QColor(236, 236, 236));
    // From system 7 the view lies under the status bar and the navigation bar; before, below them.
    const bool underBars = Device::instance().systemMajorVersion() >= 7;
    // Before system 7 every form row moves up 20 points; for example the icon's top goes from 79
    // to 59.
    const qreal shift = underBars ? 0 : -20;
    QWidget *root = view();

    Images::imageView(root, u"iconView"_s, u"ic_launcher.png"_s, QRectF(20, 79 + shift, 40, 40));
    KorUILabel::make(root, u"headingLabel"_s, QRectF(80, 79 + shift, 220, 20), 16)->setText(u"填写邀请推广代码有奖"_s);
    KorUILabel *reward = KorUILabel::make(root, u"rewardLabel"_s, QRectF(80, 99 + shift, 220, 20), 14);
    reward->setTextColor(AppColors::accent());
    reward->setText(u"1万+"_s);
    // The rule starts at x = -30 and is 400 wide, so it overhangs both edges of a 320-point
    // screen.
    Images::imageView(root, u"ruleLine"_s, u"horizontal_line.png"_s, QRectF(-30, 130 + shift, 400, 1));
    // 13 points: our face sets the text wider than the phone's, and all of it must show.
    KorUILabel *instructions = KorUILabel::make(root, u"instructionsLabel"_s, QRectF(20, 134 + shift, 300, 60), 13);
    instructions->setWordWrap(true);
    instructions->setNumberOfLines(3);
    instructions->setText(
        u"请输入邀请您的人的专属推广码，您将和您的推广人分别获得1万Lumbi奖励。如果没有推广码，请输入数字\"0\"，您将获得5000Lumbi奖励。"_s);

    m_refererCodeTF = new KorUITextField(this, QRectF(50, 194 + shift, 140, 30), root);
    m_refererCodeTF->setObjectName(u"refererCodeTF"_s);

    m_confirmButton = new Button(root);
    m_confirmButton->setObjectName(u"confirmButton"_s);
    Frame::set(m_confirmButton, QRectF(200, 194 + shift, 60, 30));
    m_confirmButton->setBackgroundImages(Images::image(u"150_80_A.png"_s), Images::image(u"150_80_B.png"_s));
    // The label is a child of the button, and it lets mouse events through so taps on the text
    // still reach the button.
    auto *title = new KorUILabel(QRectF(0, 0, 60, 30), Font::system(16), KorUILabel::AlignCenter, m_confirmButton);
    title->setObjectName(u"confirmLabel"_s);
    title->setTextColor(Qt::white);
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    title->setText(u"确定"_s);
    connect(m_confirmButton, &Button::clicked, this, &KorGetInvitationViewController::confirmAction);

    // The bar starts at 20 under the status bar from system 7 on, and at 0 before.
    buildBar(underBars ? 20 : 0);
}

void KorGetInvitationViewController::buildBar(int top)
{
    // The tab stacks keep their navigation bar hidden, so the screen draws its own.
    auto *bar = new QWidget(view());
    bar->setObjectName(u"navigationBar"_s);
    Background::set(bar, AppColors::bar());
    const int width = Device::instance().screenBounds().width();
    Frame::set(bar, QRectF(0, top, width, kNavigationBarHeight));
    KorUILabel *title = new KorUILabel(QRectF(50, 0, width - 100, kNavigationBarHeight), Font::system(22),
                                       KorUILabel::AlignCenter, bar);
    title->setObjectName(u"titleView"_s);
    title->setTextColor(Qt::white);
    title->setText(u"领取邀请奖励"_s);
    auto *back = new Button(bar);
    back->setObjectName(u"backButton"_s);
    Frame::set(back, QRectF(0, (kNavigationBarHeight - 22) / 2.0, 50, 22));
    back->setImages(Images::image(u"back_on.png"_s), Images::image(u"back_over.png"_s));
    connect(back, &Button::clicked, this, &KorGetInvitationViewController::backAction);
}

void KorGetInvitationViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    model().noteAppearance();
    // When the flag is set, the user record is reloaded and the screen stays open.
    if (UserDefaults::flag(kFlag)) {
        KorBusinessContext::sharedInstance().loadUserDic();
        return;
    }
    // The QPointer turns null once the alert is destroyed. While one alert is still alive, further
    // appearances do not stack a second one.
    if (!m_alertToBack)
        m_alertToBack = showLeavingAlert(u"你已经做过此任务了"_s);
}

Alert *KorGetInvitationViewController::showLeavingAlert(const QString &message)
{
    // The guarded pointer makes a late button press on the notice do nothing if the screen is
    // already gone.
    QPointer<KorGetInvitationViewController> self(this);
    return qobject_cast<Alert *>(Reply::showNotice(message, [self](int) {
        if (self)
            self->backAction();
    }));
}

void KorGetInvitationViewController::confirmAction()
{
    // A missing text field sends an empty string to the model.
    model().confirm(m_refererCodeTF ? m_refererCodeTF->text() : QString());
}

void KorGetInvitationViewController::executeLoginAction() { model().executeLoginAction(); }

void KorGetInvitationViewController::httpOk(const HttpResult &result) { model().httpOk(result); }

void KorGetInvitationViewController::textFieldDidBeginEditing(TextField *field)
{
    m_keyboard.beginEditing(view(), field);
}

bool KorGetInvitationViewController::textFieldShouldReturn(TextField *field)
{
    return m_keyboard.shouldReturn(view(), field);
}

void KorGetInvitationViewController::backAction()
{
    // The screen pops only while it is the top screen. A second leave request, such as from both
    // the reward notice and the alert, therefore cannot pop a screen pushed above it.
    if (NavigationController *nav = navigationController())
        if (nav->topViewController() == this)
            nav->popViewController(true);
}
