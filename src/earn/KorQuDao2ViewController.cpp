#include "earn/KorQuDao2ViewController.h"

#include "app/KorAppDelegate.h"
#include "earn/OfferWallCatalogue.h"
#include "earn/OfferWallSettings.h"
#include "earn/PendingScoreReports.h"
#include "earn/QudaoUtil.h"
#include "earn/WallReward.h"
#include "net/HttpUtil.h"
#include "platform/Alert.h"
#include "platform/Button.h"
#include "platform/Clock.h"
#include "platform/Device.h"
#include "platform/Font.h"
#include "platform/Frame.h"
#include "platform/Images.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"
#include "platform/ScreenFactory.h"
#include "platform/ViewTag.h"
#include "platform/sdk/OfferWall.h"
#include "protocol/ApiNames.h"
#include "store/DataUtil.h"
#include "store/JsonValue.h"
#include "store/KorBusinessContext.h"
#include "store/KorConfigDeviceInfo.h"
#include "ui/AppColors.h"
#include "ui/KorUILabel.h"
#include "ui/MyTabBarViewController.h"

#include <QEvent>
#include <QLabel>
#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

LUMENO_REGISTER_SCREEN(KorQuDao2ViewController)

namespace {
const QString kWallButtonTitle = u"应用列表"_s;

struct Look {
    const char16_t *icon;
    const char16_t *value;
};
// By the earn list's row index; one icon ahead of the list's own.
constexpr Look kLooks[] = {
    {u"icon_zhaopin.png", u"100万+"}, {u"icon_renwu2.png", u"50万+"},  {u"icon_renwu3.png", u"98万+"},
    {u"icon_renwu4.png", u"50万+"},   {u"icon_renwu5.png", u"80万+"},  {u"icon_renwu6.png", u"65万+"},
    {u"icon_renwu7.png", u"60万+"},   {u"icon_renwu8.png", u"60万+"},  {u"icon_renwu9.png", u"68万+"},
    {u"icon_renwu10.png", u"87万+"},  {u"icon_renwu11.png", u"90万+"}, {u"icon_renwu11.png", u"90万+"},
    {u"icon_renwu11.png", u"90万+"},  {u"icon_renwu11.png", u"90万+"}, {u"icon_renwu11.png", u"90万+"},
    {u"icon_renwu2.png", u"98万+"},   {u"icon_renwu4.png", u"98万+"},
};
constexpr int kLookCount = int(std::size(kLooks));

const QString kInstructions = u"打开应用列表，按照要求完成任务，然后返回Lumeno领取对应Lumbi奖励。"
                              u"部分广告需广告商确认数据，可以延迟几小时或隔日发放，敬请谅解。"
                              u"如果根据规则操作，没有获得收入，可稍后重试。"
                              u"如果还是没有，请进任务点进行反馈，反馈一般在任务点进去右下角。"_s;

} // namespace

KorQuDao2ViewController::KorQuDao2ViewController(QObject *parent)
    : ViewController(parent)
    , m_relogin(this, {SilentReLogin::Form::Full, SilentReLogin::Trigger::SessionErrorReply,
                       [] { Alert::show(u"登录成功"_s, u"重新进入该页面"_s, {Reply::kOk}); }})
{
}

KorQuDao2ViewController::~KorQuDao2ViewController() = default;

QString KorQuDao2ViewController::iconFor(int index)
{
    return index >= 0 && index < kLookCount ? QString::fromUtf16(kLooks[index].icon) : QString();
}

QString KorQuDao2ViewController::valueFor(int index)
{
    return index >= 0 && index < kLookCount ? QString::fromUtf16(kLooks[index].value) : QString();
}

void KorQuDao2ViewController::loadView()
{
    ViewController::loadView();
    m_strCurrentTaskId = DataUtil::readString(u"taskId"_s).value_or(QString());
    m_currentTaskId = static_cast<int>(JsonValue::intValue(m_strCurrentTaskId));
    m_taskName = DataUtil::readString(u"taskName"_s).value_or(QString());

    checkPointErrorPoint();

    QWidget *content = UiViewTop::initTopView2(view(), u"任务"_s, this);
    m_currentIndex = static_cast<int>(DataUtil::readInteger(u"currentIndex"_s));

    auto *icon = new QLabel(content);
    icon->setObjectName(u"taskIcon"_s);
    icon->setScaledContents(true);
    Frame::set(icon, QRectF(30, 27, 40, 40));
    if (const QString name = iconFor(m_currentIndex); !name.isEmpty())
        icon->setPixmap(Images::image(name));

    KorUILabel::make(content, u"taskNameLabel"_s, QRectF(80, 22, 225, 35), 16)->setText(m_taskName);
    KorUILabel *value = KorUILabel::make(content, u"taskValueLabel"_s, QRectF(80, 40, 125, 35), 14);
    value->setTextColor(AppColors::accent());
    value->setText(valueFor(m_currentIndex));

    auto *line = new QLabel(content);
    line->setObjectName(u"horizontalLine"_s);
    line->setScaledContents(true);
    line->setPixmap(Images::image(u"horizontal_line.png"_s));
    Frame::set(line, QRectF(-30, 75, 400, 1));

    KorUILabel *rules = KorUILabel::make(content, u"instructionsLabel"_s, QRectF(10, 95, 300, 105), 14);
    rules->setWordWrap(true);
    rules->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    rules->setNumberOfLines(6);
    rules->setText(kInstructions);

    m_appListBtn = new Button(content);
    m_appListBtn->setObjectName(u"appListBtn"_s);
    Frame::set(m_appListBtn, QRectF(110, 230, 100, 30));
    ViewTag::set(m_appListBtn, m_currentIndex);
    m_appListBtn->setBackgroundImages(Images::image(u"300_80_A.png"_s), Images::image(u"300_80_B.png"_s));
    m_appListBtn->setTitle(kWallButtonTitle, Button::Normal);
    m_appListBtn->setFont(Font::system(15));
    connect(m_appListBtn, &Button::clicked, this, &KorQuDao2ViewController::appListBtnAction);

    const int w = Device::instance().screenBounds().width();
    KorUILabel *recruit = KorUILabel::make(content, u"recruitLabel"_s, QRectF((w - 213) / 2.0, 265, 213, 30), 16);
    recruit->setTextColor(Qt::red);
    recruit->setIsWithLine(true);
    recruit->setText(u"Lumeno月薪千元诚招推广精英"_s);
    recruit->setCursor(Qt::PointingHandCursor);
    recruit->installEventFilter(this);
    m_recruitLabel = recruit;
}

void KorQuDao2ViewController::viewDidLoad() { offerWallInitOrOpen(true); }

void KorQuDao2ViewController::viewWillAppear(bool)
{
    m_relogin.noteAppearance();
    if (HttpUtil::checkSessionTimeout()) {
        DataUtil::wrtiteInteger(Clock::currentSecsSinceEpoch(), u"session_last_date"_s);
        executeLoginAction();
        return;
    }
    selectPoint(m_strCurrentTaskId);
}

void KorQuDao2ViewController::viewDidAppear(bool) { Log::write(u"channel screen shown: "_s + m_strCurrentTaskId); }

bool KorQuDao2ViewController::eventFilter(QObject *watched, QEvent *event)
{
    // The type first: while the label is being destroyed it is no longer a QLabel, and comparing
    // it with the guarded pointer would cast it to one.
    if (event->type() == QEvent::MouseButtonRelease && watched == m_recruitLabel) {
        tgrAction();
        return true;
    }
    return ViewController::eventFilter(watched, event);
}

ViewController *KorQuDao2ViewController::host() const
{
    KorAppDelegate *app = KorAppDelegate::shared();
    return app ? app->tabBarViewController.data() : nullptr;
}

void KorQuDao2ViewController::offerWallInitOrOpen(bool init)
{
    const auto entry = OfferWallCatalogue::entry(m_currentTaskId);
    if (!entry) {
        if (m_appListBtn)
            m_appListBtn->setTitle(u"维护中"_s, Button::Normal);
        return;
    }
    if (init) {
        if (entry->hasSdk() && !m_wall) {
            const QString uid = KorBusinessContext::sharedInstance().getUserId();
            m_wall = OfferWall::create(OfferWallCatalogue::setup(m_currentTaskId, uid, this, host()), this);
            // What the wall holds now: points left by a run that ended before reporting them.
            m_wall->checkPoints();
        }
        return;
    }
    using Marker = OfferWallCatalogue::Marker;
    switch (entry->marker) {
    case Marker::None:
        return;
    case Marker::Only:
        QudaoUtil::setSelectPoint(m_strCurrentTaskId);
        return;
    case Marker::Before:
        QudaoUtil::setSelectPoint(m_strCurrentTaskId);
        if (m_wall)
            m_wall->open(host(), OfferWallCatalogue::show(m_currentTaskId));
        return;
    case Marker::After:
        if (m_wall)
            m_wall->open(host(), OfferWallCatalogue::show(m_currentTaskId));
        QudaoUtil::setSelectPoint(m_strCurrentTaskId);
        return;
    }
}

void KorQuDao2ViewController::appListBtnAction() { offerWallInitOrOpen(false); }

void KorQuDao2ViewController::tgrAction()
{
    if (NavigationController *nav = navigationController())
        nav->pushViewController(ScreenFactory::create(u"KorShare3ViewController"_s), true);
}

void KorQuDao2ViewController::backAction()
{
    if (NavigationController *nav = navigationController())
        nav->popViewController(true);
}

void KorQuDao2ViewController::showBtn()
{
    if (!m_appListBtn)
        return;
    m_appListBtn->setEnabled(true);
    m_appListBtn->setTitle(kWallButtonTitle, Button::Normal);
}

void KorQuDao2ViewController::selectPoint(const QString &wallId)
{
    // The device-change counter is consulted only for an opened wall.
    if (QudaoUtil::getSelectPoint(wallId) == u"true"_s && DataUtil::checkKeychainIDfa() != 1) {
        // Takes the wall's credits: a resend of the query must not find them gone.
        HttpUtil::get(Api::selectPoint, this)
            .quiet()
            .idempotent()
            .send({{Param::taskId, wallId},
                   {Param::imei, KorConfigDeviceInfo::getDeviceID()},
                   {Param::imsi, Device::instance().sharedDeviceIdentifier()}});
        QudaoUtil::clearSelectPoint(wallId);
        return;
    }
    showBtn();
}

void KorQuDao2ViewController::httpOk(const HttpResult &result)
{
    if (m_relogin.loginReply(result))
        return;
    if (result.resultType != Api::selectPoint)
        return;
    if (const auto reply = m_relogin.ownReply(result)) {
        // The whole points are booked, as they are announced.
        WallReward::credit(QJsonValue(JsonValue::intValue(reply->object().value(u"point"_s))), reply->object());
        showBtn();
    }
}

void KorQuDao2ViewController::checkPointErrorPoint()
{
    QList<ScoreReport> due;
    const auto pending = PendingScoreReports::all();
    for (const ScoreReport &r : pending)
        if (r.checksOut() && !PendingScoreReports::isSending(r.time))
            due.append(r);
    if (due.isEmpty())
        return;
    // A device that changed more than once sends nothing; the reports stay stored.
    if (DataUtil::checkKeychainIDfa() == 1)
        return;
    // Each report carries its own points; currentScore stays the wall SDK's, or a refused
    // resend would leave its points there to be reported a second time.
    for (const ScoreReport &r : std::as_const(due))
        excecuteTransctionForFinishedTheScoreWallError(r);
}

void KorQuDao2ViewController::excecuteTransctionForFinishedTheScoreWall(const QString &points, const QString &wallId)
{
    m_strDate = ScoreReport::nextTime();
    if (m_currentScore < 1)
        m_currentScore = static_cast<int>(JsonValue::intValue(points));
    if (m_currentScore < 1)
        return;
    // These points already went into a report: that one copy is resent until it is
    // settled, never joined by a second.
    if (!m_currentReportTime.isEmpty()) {
        Log::write(u"finish report: these points are already reported"_s);
        return;
    }
    const ScoreReport report = ScoreReport::make(wallId, points, m_strDate);
    m_currentReportTime = report.time;
    ScoreReportRequest::send(report, false, this);
}

void KorQuDao2ViewController::excecuteTransctionForFinishedTheScoreWallError(const ScoreReport &report)
{
    m_strDate = report.time;
    if (JsonValue::intValue(report.points) < 1)
        return;
    ScoreReportRequest::send(report, true, this);
}

void KorQuDao2ViewController::executeLoginAction() { m_relogin.executeLoginAction(); }

void KorQuDao2ViewController::scoreReportNeedsLogin() { executeLoginAction(); }

void KorQuDao2ViewController::scoreReportSucceeded(const ScoreReport &report)
{
    if (report.time == m_currentReportTime) {
        m_currentScore = 0;
        m_currentReportTime.clear();
    }
    showBtn();
}

QString KorQuDao2ViewController::offerWallAppKey(OfferWall *)
{
    return OfferWallSettings::instance().identifier(m_currentTaskId, u"appKey"_s);
}

QString KorQuDao2ViewController::offerWallUserId(OfferWall *)
{
    return KorBusinessContext::sharedInstance().getUserId();
}

bool KorQuDao2ViewController::offerWallLogMode(OfferWall *) { return false; }

void KorQuDao2ViewController::offerWallPointsChecked(OfferWall *wall, int balance)
{
    Log::write(u"offer wall balance: %1"_s.arg(balance));
    settleHeldReports(balance);
    if (balance < 1 || !wall || !m_consumingReportTime.isEmpty())
        return;
    m_currentScore = balance;
    m_currentReportTime.clear(); // new points: a report of their own
    // Written down before the wall gives the points up, so a kill in between loses nothing.
    const ScoreReport report = ScoreReport::make(m_strCurrentTaskId, QString::number(balance), ScoreReport::nextTime());
    PendingScoreReports::hold(report);
    m_consumingReportTime = report.time;
    wall->consumePoints(balance);
}

void KorQuDao2ViewController::offerWallPointsConsumed(OfferWall *, int remaining)
{
    const QString time = std::exchange(m_consumingReportTime, QString());
    if (remaining != 0) {
        Log::write(u"offer wall: consuming points failed, %1 left"_s.arg(remaining));
        PendingScoreReports::unhold(time); // the wall keeps the points: nothing to report
        return;
    }
    const auto held = PendingScoreReports::held();
    const auto report =
        std::find_if(held.cbegin(), held.cend(), [&time](const ScoreReport &r) { return r.time == time; });
    if (report == held.cend()) {
        excecuteTransctionForFinishedTheScoreWall(QString::number(m_currentScore), m_strCurrentTaskId);
        return;
    }
    m_strDate = report->time;
    m_currentReportTime = report->time;
    ScoreReportRequest::send(*report, false, this); // stored as pending before it is unheld
    PendingScoreReports::unhold(time);
}

void KorQuDao2ViewController::settleHeldReports(int balance)
{
    const auto held = PendingScoreReports::held();
    for (const ScoreReport &r : held) {
        if (r.wallId != m_strCurrentTaskId || r.time == m_consumingReportTime)
            continue;
        // Killed before the wall answered: points still on the wall were never consumed and
        // are reported afresh; points gone from it were consumed and go out now.
        if (r.checksOut() && !PendingScoreReports::contains(r.time) && balance < JsonValue::intValue(r.points)) {
            Log::write(u"finish report: a held report goes out"_s);
            ScoreReportRequest::send(r, false, this);
        }
        PendingScoreReports::unhold(r.time);
    }
}

void KorQuDao2ViewController::offerWallScoreReceived(OfferWall *, int score)
{
    if (score > 0) {
        m_currentScore = score;
        m_currentReportTime.clear(); // new points: a report of their own
    }
}

void KorQuDao2ViewController::offerWallSpendResult(OfferWall *, bool ok)
{
    if (ok)
        excecuteTransctionForFinishedTheScoreWall(QString::number(m_currentScore), m_strCurrentTaskId);
    else
        Log::write(u"offer wall: spending points failed"_s);
}

void KorQuDao2ViewController::offerWallSpendFailed(OfferWall *) { Log::write(u"offer wall: spending points failed"_s); }
