/*
 * The paid shake, limited per day. Each appearance posts a request for the day's count of kTaskId.
 * countReply stores the used count and shows used and remaining. A shake always plays the sound
 * and animation, but asks for a paid draw only while at least one try is left by the last count. A
 * confirmed prize and the re-login's follow-up both run viewWillAppear again, which asks for the
 * count again. The win-list link pushes the rank screen.
 */
#include "games/KorFuFeiYaoYiYaoViewController.h"

#include "net/HttpUtil.h"
#include "net/Reply.h"
#include "platform/Device.h"
#include "platform/Font.h"
#include "platform/Frame.h"
#include "platform/NavigationController.h"
#include "platform/ScreenFactory.h"
#include "protocol/ApiNames.h"
#include "protocol/ReplyFields.h"
#include "protocol/Saturating.h"
#include "store/JsonValue.h"
#include "ui/widgets/WidgetTap.h"

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

LUMENO_REGISTER_SCREEN(KorFuFeiYaoYiYaoViewController)

namespace {
const QString kRules = u"抽奖说明:一等奖Q币10个或支付宝10元或财付通10元或话费10元，二等奖Q币1个或支付宝1元或财付通1元，"
                       u"三等奖5万Lumbi，四等奖1万Lumbi，五等奖为\"1000Lumbi！\""_s;
const QString kNoTriesLeft = u"今年10次机会用完啦，明天再来吧"_s;
const QString kCountFormat = u"付费摇一摇:已摇%1次，剩余%2次"_s;
const QColor kLinkColour(50, 200, 100);
constexpr qreal kAreaHeight = 270;

// Saturating::subtract keeps the difference from overflowing. A used count above kDailyShakes
// gives a negative value, which addAnimations treats as none left.
qint64 triesLeft(int used) { return Saturating::subtract(KorFuFeiYaoYiYaoViewController::kDailyShakes, used); }
} // namespace

KorFuFeiYaoYiYaoViewController::KorFuFeiYaoYiYaoViewController(QObject *parent)
    : ViewController(parent)
    , m_relogin(this, {SilentReLogin::Form::Plain, SilentReLogin::Trigger::UnparsableReply,
                       [this] { viewWillAppear(false); }})
{
    ShakeLottery &draws = ShakeLottery::paidDraws();
    // Only the draws that drew nothing come here, and they are only triaged.
    connect(&draws, &ShakeLottery::notDrawn, this, &KorFuFeiYaoYiYaoViewController::lotteryReply);
    // A confirmed prize asks for the day's count again.
    connect(&draws, &ShakeLottery::prizeConfirmed, this, [this] { viewWillAppear(false); });
}

KorFuFeiYaoYiYaoViewController::~KorFuFeiYaoYiYaoViewController() = default;

void KorFuFeiYaoYiYaoViewController::loadView()
{
    ViewController::loadView();
    QWidget *content = UiViewTop::initTopView2(view(), u"摇一摇抽奖(付费)"_s, this);
    const qreal width = Device::instance().screenBounds().width();

    m_yaoyaoView = new QWidget(content);
    m_yaoyaoView->setObjectName(u"yaoyaoView"_s);
    // The paid area keeps a fixed 270 on every screen, and the rules follow directly below it.
    Frame::set(m_yaoyaoView, QRectF(0, 0, width, kAreaHeight));
    auto *rules = new QWidget(content);
    rules->setObjectName(u"rulesView"_s);
    Frame::set(rules, QRectF(0, kAreaHeight, width, 100));

    m_winList =
        new KorUILabel(QRectF(95, 0, 130, 20), Font::system(16), KorUILabel::AlignCenter, kLinkColour, m_yaoyaoView);
    m_winList->setObjectName(u"winList"_s);
    m_winList->setIsWithLine(true);
    m_winList->setText(u"查看最新中奖名单"_s);
    // The tap closure holds only a guarded pointer, so a tap after the screen is gone does
    // nothing.
    QPointer<KorFuFeiYaoYiYaoViewController> self(this);
    WidgetTap::attach(m_winList, [self](QWidget *) {
        if (self)
            self->showWinList();
    });

    m_yaoYiYaoCountLabel = new KorUILabel(QRectF(10, 0, 300, 15), Font::system(14), Qt::red, rules);
    m_yaoYiYaoCountLabel->setObjectName(u"yaoYiYaoCountLabel"_s);
    m_declareLabel = new KorUILabel(QRectF(10, 15, 300, 75), Font::system(14), Qt::red, rules);
    m_declareLabel->setObjectName(u"declareLabel"_s);
    m_declareLabel->setWordWrap(true);
    m_declareLabel->setNumberOfLines(4);
    m_declareLabel->setText(kRules);

    // Built after the link: the upper half covers it while it moves up.
    m_stage.build(m_yaoyaoView, {.picture = QRectF(0, 20, 320, 240),
                                 .upView = QRectF(0, 20, 320, 140),
                                 .upImage = QRectF(60, 20, 200, 120),
                                 .downView = QRectF(0, 160, 320, 120),
                                 .downImage = QRectF(60, 0, 200, 120),
                                 .travel = 50});
}

void KorFuFeiYaoYiYaoViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    m_relogin.noteAppearance();
    // The count is asked again on every appearance, so the limit follows the server and not a
    // local tally.
    requestCount();
}

void KorFuFeiYaoYiYaoViewController::requestCount()
{
    // The request is quiet, with the paid task's id as its only parameter.
    HttpUtil::post(Api::userTaskCountByDay, this).quiet().send({{Param::taskId, kTaskId}});
}

void KorFuFeiYaoYiYaoViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    becomeFirstResponder();
}

void KorFuFeiYaoYiYaoViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    resignFirstResponder();
}

void KorFuFeiYaoYiYaoViewController::motionBegan(MotionSubtype motion)
{
    if (motion != MotionSubtype::Shake)
        return;
    ShakeStage::playSound();
    addAnimations();
}

void KorFuFeiYaoYiYaoViewController::motionEnded(MotionSubtype motion) { Q_UNUSED(motion); }

void KorFuFeiYaoYiYaoViewController::addAnimations()
{
    // The animation plays even with no tries left, and only the notice follows then.
    m_stage.addAnimations();
    // By the last count the server gave; it is corrected after each prize is confirmed.
    if (triesLeft(m_currentCount) < 1) {
        Reply::showNotice(kNoTriesLeft);
        return;
    }
    // The count is not lowered here; it is corrected once the prize is confirmed.
    ShakeLottery::paidDraws().draw();
}

void KorFuFeiYaoYiYaoViewController::showWinList()
{
    if (NavigationController *nav = navigationController())
        nav->pushViewController(ScreenFactory::create(u"KorYaoYiYaoRankViewController"_s), true);
}

void KorFuFeiYaoYiYaoViewController::executeLoginAction() { m_relogin.executeLoginAction(); }

void KorFuFeiYaoYiYaoViewController::httpOk(const HttpResult &result)
{
    // The re-login's own reply is consumed first, and only then is the count reply looked at.
    if (m_relogin.loginReply(result))
        return;
    // Replies to other requests that reach this delegate are ignored.
    if (result.resultType == Api::userTaskCountByDay)
        countReply(result);
}

void KorFuFeiYaoYiYaoViewController::countReply(const HttpResult &result)
{
    // ownReply returns nothing for a reply it has handled itself, and the shown count then stays
    // as it was.
    const auto reply = m_relogin.ownReply(result);
    if (!reply)
        return;
    const qint64 used = JsonValue::intValue(reply->object().value(ReplyField::taskCount));
    // The server's number is clamped into an int: 5000000000 becomes 2147483647, which leaves no
    // tries.
    m_currentCount = int(std::clamp<qint64>(used, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    if (m_yaoYiYaoCountLabel)
        m_yaoYiYaoCountLabel->setText(kCountFormat.arg(m_currentCount).arg(triesLeft(m_currentCount)));
}

// Unlike the free screen, a draw that drew nothing gets only the default triage, with no re-login
// from here.
void KorFuFeiYaoYiYaoViewController::lotteryReply(const HttpResult &result) { Reply::triage(result); }

void KorFuFeiYaoYiYaoViewController::backAction()
{
    // Without a navigation controller, the back action does nothing.
    if (NavigationController *nav = navigationController())
        nav->popViewController(true);
}
