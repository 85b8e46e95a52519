/*
 * Shows one offer-wall channel: its icon and reward from kLooks by the channel's index, its name,
 * the instructions, a button that opens the wall and a link to the share screen. The channel comes
 * from the constructor or, failing that, from the store when the view is built. The WallLedger for
 * its wall id is taken on the first build, and its ready signal re-enables the button. viewDidLoad
 * creates the wall's SDK object when the catalogue entry has one, and the button's tap later opens
 * the wall in the order the catalogue's marker sets.
 */
#include "earn/KorQuDao2ViewController.h"

#include "app/AppNavigation.h"
#include "earn/OfferWallCatalogue.h"
#include "earn/WallLedger.h"
#include "platform/Button.h"
#include "platform/Device.h"
#include "platform/Font.h"
#include "platform/Frame.h"
#include "platform/Images.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"
#include "platform/ScreenFactory.h"
#include "platform/ViewTag.h"
#include "platform/sdk/OfferWall.h"
#include "store/KorBusinessContext.h"
#include "ui/AppColors.h"
#include "ui/KorUILabel.h"
#include "ui/MyTabBarViewController.h"

#include <QEvent>
#include <QLabel>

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
{
}

KorQuDao2ViewController::KorQuDao2ViewController(const WallChannel &channel, QObject *parent)
    : ViewController(parent)
    , m_channel(channel)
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
    // Runs before the ledger lookup, because the wall id comes from the channel.
    if (!m_channel)
        m_channel = WallChannel::stored();
    // The ledger pointer survives a rebuild of the view, so a second loadView only reports to it
    // instead of connecting again.
    if (m_ledger) {
        m_ledger->checkPointErrorPoint(); // the view is built again
    } else {
        m_ledger = &WallLedger::forWall(m_channel->wallId);
        connect(m_ledger, &WallLedger::ready, this, &KorQuDao2ViewController::showBtn);
        m_ledger->begin();
    }

    QWidget *content = UiViewTop::initTopView2(view(), u"任务"_s, this);

    auto *icon = new QLabel(content);
    icon->setObjectName(u"taskIcon"_s);
    icon->setScaledContents(true);
    Frame::set(icon, QRectF(30, 27, 40, 40));
    if (const QString name = iconFor(currentIndex()); !name.isEmpty())
        icon->setPixmap(Images::image(name));

    KorUILabel::make(content, u"taskNameLabel"_s, QRectF(80, 22, 225, 35), 16)->setText(taskName());
    KorUILabel *value = KorUILabel::make(content, u"taskValueLabel"_s, QRectF(80, 40, 125, 35), 14);
    value->setTextColor(AppColors::accent());
    value->setText(valueFor(currentIndex()));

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
    ViewTag::set(m_appListBtn, currentIndex());
    m_appListBtn->setBackgroundImages(Images::image(u"300_80_A.png"_s), Images::image(u"300_80_B.png"_s));
    m_appListBtn->setTitle(kWallButtonTitle, Button::Normal);
    m_appListBtn->setFont(Font::system(15));
    connect(m_appListBtn, &Button::clicked, this, &KorQuDao2ViewController::appListBtnAction);

    const int w = Device::instance().screenBounds().width();
    // Centred: on a 320-wide screen, x is (320 − 213) / 2 = 53.5.
    KorUILabel *recruit = KorUILabel::make(content, u"recruitLabel"_s, QRectF((w - 213) / 2.0, 265, 213, 30), 16);
    recruit->setTextColor(Qt::red);
    recruit->setIsWithLine(true);
    recruit->setText(u"Lumeno月薪千元诚招推广精英"_s);
    recruit->setCursor(Qt::PointingHandCursor);
    // A release on this label is caught in eventFilter and pushes the share screen.
    recruit->installEventFilter(this);
    m_recruitLabel = recruit;
}

void KorQuDao2ViewController::viewDidLoad() { offerWallInitOrOpen(true); }

void KorQuDao2ViewController::viewWillAppear(bool)
{
    // Each appearance is reported to the ledger, once there is one.
    if (m_ledger)
        m_ledger->appeared();
}

void KorQuDao2ViewController::viewDidAppear(bool) { Log::write(u"channel screen shown: "_s + strCurrentTaskId()); }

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

void KorQuDao2ViewController::offerWallInitOrOpen(bool init)
{
    const int wallId = currentTaskId();
    const auto entry = OfferWallCatalogue::entry(wallId);
    // A wall the catalogue does not know shows "维护中" on the button and goes no further, for both
    // init and open.
    if (!entry) {
        if (m_appListBtn)
            m_appListBtn->setTitle(u"维护中"_s, Button::Normal);
        return;
    }
    // Without a ledger, no wall is made and no open is marked.
    if (!m_ledger)
        return;
    ViewController *host = AppNavigation::tabs();
    if (init) {
        // The SDK object is made at most once per screen, and only for entries that have an SDK.
        // The setup receives the user id, the ledger and the tab shell.
        if (entry->hasSdk() && !m_wall) {
            const QString uid = KorBusinessContext::sharedInstance().getUserId();
            m_wall = OfferWall::create(OfferWallCatalogue::setup(wallId, uid, m_ledger.data(), host), this);
            // What the wall holds now: points left by a run that ended before reporting them.
            m_ledger->started(m_wall);
        }
        return;
    }
    using Marker = OfferWallCatalogue::Marker;
    // The marker sets how an open is recorded. None does nothing; Only marks the open without
    // showing a wall; Before marks, then shows; After shows, then marks. Showing is skipped when
    // no wall object was made.
    switch (entry->marker) {
    case Marker::None:
        return;
    case Marker::Only:
        m_ledger->markOpened();
        return;
    case Marker::Before:
        m_ledger->markOpened();
        if (m_wall)
            m_wall->open(host, OfferWallCatalogue::show(wallId));
        return;
    case Marker::After:
        if (m_wall)
            m_wall->open(host, OfferWallCatalogue::show(wallId));
        m_ledger->markOpened();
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
    // The button may not be built yet when the ledger becomes ready.
    if (!m_appListBtn)
        return;
    m_appListBtn->setEnabled(true);
    // Puts the list title back in place of any other title set on the button.
    m_appListBtn->setTitle(kWallButtonTitle, Button::Normal);
}
