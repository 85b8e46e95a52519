/*
 * Shows today's liveness: rules, a total bar with its percentage and a claim button in the upper
 * part, and a grid of the four daily tasks with their shares and completion figures below. All
 * data and requests belong to the LivenessModel that sharedModel provides. The constructor
 * connects to it before any view exists. loadView builds both parts and then asks the model for
 * figures, which come back through figuresChanged into showFigures. The claim button calls the
 * model, and its claimed signal disables the button. The HTTP replies, login and finish-report
 * calls are only forwarded to the model.
 */
#include "earn/KorEverydayLivenessViewController.h"

#include "net/Reply.h"
#include "platform/Background.h"
#include "platform/Device.h"
#include "platform/Font.h"
#include "platform/Frame.h"
#include "platform/Images.h"
#include "platform/NavigationController.h"
#include "platform/ScreenFactory.h"
#include "store/KorBusinessContext.h"

#include <algorithm>

using namespace Qt::StringLiterals;

LUMENO_REGISTER_SCREEN(KorEverydayLivenessViewController)

namespace {
const QColor kLineColour(50, 200, 100);

// Every model access in this file goes through this one call to sharedModel.
LivenessModel &model() { return sharedModel<LivenessModel>(); }

// For example, 37 becomes "37%"; the doubled percent sign prints one literal sign.
QString percent(qint64 value) { return QString::asprintf("%lld%%", static_cast<long long>(value)); }
} // namespace

KorEverydayLivenessViewController::KorEverydayLivenessViewController(QObject *parent)
    : ViewController(parent)
{
    LivenessModel &liveness = model();
    // Connected in the constructor, so figures can arrive before loadView has made the labels;
    // showFigures checks each pointer before writing to it.
    connect(&liveness, &LivenessModel::figuresChanged, this, &KorEverydayLivenessViewController::showFigures);
    // Claimed: the server pays it once a day, so the button has done its work.
    connect(&liveness, &LivenessModel::claimed, this, [this] {
        if (m_rewardButton)
            m_rewardButton->setEnabled(false);
    });
    // After a new login the appearance steps are run again: the model is notified and the user
    // data reloaded.
    connect(&liveness, &FeatureModel::reloggedIn, this, [this] { viewWillAppear(false); });
}

KorEverydayLivenessViewController::~KorEverydayLivenessViewController() = default;

void KorEverydayLivenessViewController::loadView()
{
    ViewController::loadView();
    QWidget *content = UiViewTop::initTopView2(view(), u"每日活跃度"_s, this);
    const int width = Device::instance().screenBounds().width();
    auto *upper = new QWidget(content);
    upper->setObjectName(u"upperView"_s);
    // The upper part covers y 0 to 220 and the lower part y 220 to 440 of the content area.
    Frame::set(upper, QRectF(0, 0, width, 220));
    auto *lower = new QWidget(content);
    lower->setObjectName(u"lowerView"_s);
    Frame::set(lower, QRectF(0, 220, width, 220));
    buildUpper(upper);
    buildLower(lower);
    // Once per building of the view; a claim does not refresh the figures.
    model().loadFigures();
}

void KorEverydayLivenessViewController::buildUpper(QWidget *upper)
{
    KorUILabel::make(upper, u"timeLabel"_s, QRectF(5, 5, 310, 20), 14)->setText(u"活动时间：长期"_s);
    KorUILabel::make(upper, u"rewardLabel"_s, QRectF(5, 25, 310, 15), 14)->setText(u"活动奖励Lumbi：10万"_s);
    KorUILabel *rules = KorUILabel::make(upper, u"rulesLabel"_s, QRectF(5, 35, 310, 120), 14);
    rules->setWordWrap(true);
    rules->setNumberOfLines(6);
    rules->setText(
        u"活动说明:\n      在活动期间，每天完成下列所有任务者可领取10万Lumbi，各个任务所占活跃度比例如下:\n"
        u"每日签到:10%。付费摇一摇一次(多次记一次):10%。5个渠道任务:50%。邀请一个有效注册(即邀请IDLumbi达到10万Lumbi):30%。"_s);
    KorUILabel::make(upper, u"todayLabel"_s, QRectF(5, 155, 110, 20), 14)->setText(u"今天我的活跃度:"_s);

    m_myProgressView = new QProgressBar(upper);
    m_myProgressView->setObjectName(u"myProgressView"_s);
    // The 0 to 100 range matches the clamp in showFigures, so a total of 100 fills the bar.
    m_myProgressView->setRange(0, 100);
    m_myProgressView->setValue(0);
    m_myProgressView->setTextVisible(false);
    Frame::set(m_myProgressView, QRectF(120, 160, 150, 20));

    m_livenessPercent = KorUILabel::make(upper, u"livenessPercent"_s, QRectF(275, 155, 40, 20), 14);
    m_livenessPercent->setTextColor(Qt::red);
    // Nothing measured yet: no share is shown before the server's figures arrive.
    m_livenessPercent->setText(percent(0));
    KorUILabel::make(upper, u"stateLabel"_s, QRectF(5, 190, 165, 20), 14)->setText(u"今日活跃度完成情况(实时)"_s);

    m_rewardButton = new Button(upper);
    m_rewardButton->setObjectName(u"rewardButton"_s);
    Frame::set(m_rewardButton, QRectF(170, 185, 120, 30));
    m_rewardButton->setTitle(u"领取奖励"_s, Button::Normal);
    m_rewardButton->setBackgroundImages(Images::image(u"300_80_A.png"_s), Images::image(u"300_80_B.png"_s));
    // The button itself only forwards to the model's claim; disabling it is left to the claimed
    // signal.
    connect(m_rewardButton, &Button::clicked, this, &KorEverydayLivenessViewController::getRewordBtnAction);
}

void KorEverydayLivenessViewController::buildLower(QWidget *lower)
{
    auto *header = new QWidget(lower);
    header->setObjectName(u"headerStrip"_s);
    Background::set(header, QColor(90, 200, 150));
    Frame::set(header, QRectF(6, 0, 308, 30));
    const QList<std::pair<QString, QRectF>> captions{{u"任务名"_s, QRectF(0, 5, 140, 20)},
                                                     {u"占百分比"_s, QRectF(140, 5, 80, 20)},
                                                     {u"完成百分比"_s, QRectF(220, 5, 90, 20)}};
    // Each caption is centred in its own frame inside the header strip, whose columns are 140, 80
    // and 90 wide.
    for (const auto &[text, frame] : captions) {
        KorUILabel *caption = KorUILabel::make(header, u"caption"_s, frame, 14, KorUILabel::AlignCenter);
        caption->setTextColor(Qt::white);
        caption->setText(text);
    }

    m_contentView = new QWidget(lower);
    m_contentView->setObjectName(u"contentView"_s);
    Background::set(m_contentView, Qt::white);
    Frame::set(m_contentView, QRectF(6, 30, 308, 120));
    const QStringList names{u"每日签到"_s, u"付费摇一摇(一次)"_s, u"5个渠道任务"_s, u"邀请一个有效注册"_s};
    const QStringList shares{u"10%"_s, u"10%"_s, u"50%"_s, u"30%"_s};
    // Row i sits at y = 30·i inside the content view, which begins 30 points down in the lower
    // part, so its bottom line is drawn in the lower part at y + 30; for example, row 1 spans 30
    // to 60 in the content view and its line lies at 60 in the lower part.
    for (int i = 0; i < 4; ++i) {
        const qreal y = 30 * i;
        Background::line(lower, u"gridLine"_s, kLineColour, QRectF(5, y + 30, 310, 1));
        KorUILabel::make(m_contentView, u"taskName"_s, QRectF(0, y, 140, 30), 14, KorUILabel::AlignCenter)
            ->setText(names.at(i));
        KorUILabel::make(m_contentView, u"taskShare"_s, QRectF(140, y, 80, 30), 14, KorUILabel::AlignCenter)
            ->setText(shares.at(i));
    }
    // The closing line at 150 equals 30 + 4·30, the bottom of the last row.
    Background::line(lower, u"gridLine"_s, kLineColour, QRectF(5, 150, 310, 1));
    // The four completion labels sit in the third column at y 0, 30, 60 and 90, in the same order
    // as the names and as the sign, yaoyiyao, task and referer fields that showFigures writes into
    // them.
    m_signActive =
        KorUILabel::make(m_contentView, u"signActive"_s, QRectF(220, 0, 90, 30), 14, KorUILabel::AlignCenter);
    m_yaoyiyaoActive =
        KorUILabel::make(m_contentView, u"yaoyiyaoActive"_s, QRectF(220, 30, 90, 30), 14, KorUILabel::AlignCenter);
    m_taskActive =
        KorUILabel::make(m_contentView, u"taskActive"_s, QRectF(220, 60, 90, 30), 14, KorUILabel::AlignCenter);
    m_refererActive =
        KorUILabel::make(m_contentView, u"refererActive"_s, QRectF(220, 90, 90, 30), 14, KorUILabel::AlignCenter);
    // Vertical lines at the left edge, at the two column borders and at the right edge, running
    // the full 150 points of header plus rows.
    for (const qreal x : {5.0, 145.0, 225.0, 314.0})
        Background::line(lower, u"gridLine"_s, kLineColour, QRectF(x, 0, 1, 150));
}

void KorEverydayLivenessViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // Every appearance is reported to the model, and the user data is reloaded on every appearance
    // as well.
    model().noteAppearance();
    KorBusinessContext::sharedInstance().loadUserDic();
}

void KorEverydayLivenessViewController::getRewordBtnAction() { model().claim(); }

// These entry points only forward to the model; the screen keeps no request state of its own.
void KorEverydayLivenessViewController::excecuteTransctionForFinishedTheScoreWall(const QString &points,
                                                                                  const QString &wallId)
{
    model().sendClaim(points, wallId);
}

void KorEverydayLivenessViewController::executeLoginAction() { model().executeLoginAction(); }

void KorEverydayLivenessViewController::httpOk(const HttpResult &result) { model().httpOk(result); }

void KorEverydayLivenessViewController::showFigures(const LivenessModel::Figures &figures)
{
    // Pairs each figure with its row's label in grid order; a label that is null is skipped.
    const QList<std::pair<qint64, KorUILabel *>> shares{{figures.sign, m_signActive},
                                                        {figures.yaoyiyao, m_yaoyiyaoActive},
                                                        {figures.task, m_taskActive},
                                                        {figures.referer, m_refererActive}};
    for (const auto &[value, label] : shares)
        if (label)
            label->setText(percent(value));
    if (m_myProgressView)
        m_myProgressView->setValue(int(std::clamp<qint64>(figures.total, 0, 100)));
    if (m_livenessPercent)
        m_livenessPercent->setText(percent(figures.total));
}

void KorEverydayLivenessViewController::backAction()
{
    // Pops only this screen, and only when it is on a navigation stack.
    if (NavigationController *nav = navigationController())
        nav->popViewController(true);
}
