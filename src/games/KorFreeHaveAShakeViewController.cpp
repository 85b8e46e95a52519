/*
 * The free daily shake. A shake plays the sound, runs the stage's animation and asks
 * ShakeLottery's free draws for a draw. Only the replies that drew nothing come back here. One
 * that does not parse, or a session error, logs in again once, and the follow-up opens a new
 * appearance and asks for another shake. Any other error is shown as today's shake being already
 * used. The screen takes first responder on appearing and gives it up on disappearing, so shakes
 * reach it only while it is on screen.
 */
#include "games/KorFreeHaveAShakeViewController.h"

#include "net/Reply.h"
#include "platform/Alert.h"
#include "platform/Background.h"
#include "platform/Device.h"
#include "platform/Font.h"
#include "platform/Frame.h"
#include "platform/NavigationController.h"
#include "platform/ScreenFactory.h"
#include "store/JsonValue.h"
#include "store/KorBusinessContext.h"

using namespace Qt::StringLiterals;

LUMENO_REGISTER_SCREEN(KorFreeHaveAShakeViewController)

namespace {
const QString kRules =
    u"抽奖说明:\n每日免费摇一次,一等奖2万Lumbi，二等奖1万Lumbi，三等奖5000Lumbi，四等奖2000Lumbi，五等奖500Lumbi"_s;
const QString kAlreadyTitle = u"友情提示"_s;
const QString kAlready = u"今天已经免费摇过啦，明天记得摇哦～"_s;
const QString kAlreadyButton = u"嘿嘿，我知道了"_s;
const QString kShakeAgain = u"请再摇一次"_s;

// The rules' text ends this far into their view.
constexpr qreal kRulesInSight = 80;
} // namespace

KorFreeHaveAShakeViewController::KorFreeHaveAShakeViewController(QObject *parent)
    : ViewController(parent)
    , m_relogin(this, {SilentReLogin::Form::Plain, SilentReLogin::Trigger::UnparsableReply, [this] {
                           // Nothing is sent again by itself: the next shake asks for the same draw.
                           viewWillAppear(false);
                           // The user must shake again, because the draw that failed is not
                           // repeated.
                           Reply::showNotice(kShakeAgain);
                       }})
{
    // Only notDrawn is connected. A drawn prize is handled in ShakeLottery.
    connect(&ShakeLottery::freeDraws(), &ShakeLottery::notDrawn, this, &KorFreeHaveAShakeViewController::lotteryReply);
}

KorFreeHaveAShakeViewController::~KorFreeHaveAShakeViewController() = default;

void KorFreeHaveAShakeViewController::loadView()
{
    ViewController::loadView();
    QWidget *content = UiViewTop::initTopView2(view(), u"每日摇一摇抽奖"_s, this);
    const qreal width = Device::instance().screenBounds().width();
    // The phone leaves the rules under the tab bar on its smaller screen; here they are kept
    // in sight, the shaking area giving up what they need.
    const qreal height = std::min<qreal>(JsonValue::doubleValue(Device::instance().systemVersion()) < 7 ? 270 : 350,
                                         content->height() - kRulesInSight);

    // The shaking area is min(270 below 7, else 350; content height - 80). With content 400 high
    // on 7.x, this gives min(350, 320) = 320, and the rules start at 320.
    m_yaoyaoView = new QWidget(content);
    m_yaoyaoView->setObjectName(u"yaoyaoView"_s);
    Frame::set(m_yaoyaoView, QRectF(0, 0, width, height));
    auto *rules = new QWidget(content);
    rules->setObjectName(u"rulesView"_s);
    Frame::set(rules, QRectF(0, height, width, 100));

    m_declareLabel = new KorUILabel(QRectF(10, 10, 300, 70), Font::system(14), Qt::red, rules);
    m_declareLabel->setObjectName(u"declareLabel"_s);
    m_declareLabel->setWordWrap(true);
    // Four lines of 14-point text fill the label's 70 points.
    m_declareLabel->setNumberOfLines(4);
    m_declareLabel->setText(kRules);

    m_stage.build(m_yaoyaoView, {.picture = QRectF(0, 40, 320, 240),
                                 .upView = QRectF(0, 0, 320, 160),
                                 .upImage = QRectF(60, 40, 200, 120),
                                 .downView = QRectF(0, 160, 320, 120),
                                 .downImage = QRectF(60, 0, 200, 120),
                                 .travel = 60});
}

void KorFreeHaveAShakeViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // Every appearance, including the re-login's follow-up, is noted here, so reLoginOnce may log
    // in again once per appearance.
    m_relogin.noteAppearance();
    // The user data is reloaded on each appearance, so that after a re-login the context holds the
    // new record.
    KorBusinessContext::sharedInstance().loadUserDic();
}

void KorFreeHaveAShakeViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    becomeFirstResponder();
}

void KorFreeHaveAShakeViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    resignFirstResponder();
}

void KorFreeHaveAShakeViewController::motionBegan(MotionSubtype motion)
{
    // Motions other than a shake are ignored.
    if (motion != MotionSubtype::Shake)
        return;
    ShakeStage::playSound();
    addAnimations();
}

// The draw starts when the motion begins, so its end is ignored.
void KorFreeHaveAShakeViewController::motionEnded(MotionSubtype motion) { Q_UNUSED(motion); }

void KorFreeHaveAShakeViewController::addAnimations()
{
    m_stage.addAnimations();
    // The animation starts before the draw, so it plays whatever the server answers.
    ShakeLottery::freeDraws().draw();
}

void KorFreeHaveAShakeViewController::executeLoginAction() { m_relogin.executeLoginAction(); }

// The screen itself sends only the re-login, so every reply here goes to the re-login.
void KorFreeHaveAShakeViewController::httpOk(const HttpResult &result) { m_relogin.loginReply(result); }

void KorFreeHaveAShakeViewController::lotteryReply(const HttpResult &result)
{
    const Reply::Parsed reply = Reply::parse(result);
    // A reply that does not parse and a session error are handled alike: one silent re-login.
    if (reply.kind == Reply::Kind::Unparsed || reply.isSessionError()) {
        m_relogin.reLoginOnce();
        return;
    }
    // Any other error is read as the day's free shake being already used. A usable reply needs
    // nothing here.
    if (reply.kind == Reply::Kind::Error)
        Alert::show(kAlreadyTitle, kAlready, {kAlreadyButton});
}

void KorFreeHaveAShakeViewController::backAction()
{
    // Without a navigation controller, the back action does nothing.
    if (NavigationController *nav = navigationController())
        nav->popViewController(true);
}
