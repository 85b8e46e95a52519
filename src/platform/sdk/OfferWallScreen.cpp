/*
 * Builds the wall screen by hand, with positions and widths taken from the device's screen width.
 * It shows a bar in the network's colour with a close button, a card with the user id, and one row
 * per demo offer whose button calls completeOffer(). A status label under the rows shows the
 * wall's statusChanged texts. Closing pops or dismisses the screen, and the close callback runs
 * once when it disappears.
 */
#include "platform/sdk/OfferWallScreen.h"

#include "platform/Background.h"
#include "platform/Button.h"
#include "platform/Device.h"
#include "platform/Font.h"
#include "platform/Images.h"
#include "platform/NavigationController.h"
#include "platform/sdk/OfferWallDesktop.h"
#include "platform/sdk/StandInWidgets.h"

#include <QLabel>

using namespace Qt::StringLiterals;

namespace {
// Each network's wall has a colour of its own.
QColor networkColour(int wallId) { return QColor::fromHsv((wallId * 47) % 360, 170, 190); }
} // namespace

OfferWallScreen::OfferWallScreen(DesktopOfferWall *wall, std::function<void()> onClosed, QObject *parent)
    : ViewController(parent)
    , m_wall(wall)
    , m_onClosed(std::move(onClosed))
{
}

void OfferWallScreen::loadView()
{
    ViewController::loadView();
    QWidget *root = view();
    const QSize screen = Device::instance().screenBounds();
    const int w = screen.width();
    Background::set(root, QColor(244, 244, 244));
    // If the wall is already gone, only the grey background is built.
    if (!m_wall)
        return;
    const OfferWallSetup &setup = m_wall->setup();
    // Hue steps 47 degrees per wall id and wraps at 360: wall 1 gives 47, wall 8 gives 16.
    const QColor colour = networkColour(setup.wallId);

    auto *bar = new QWidget(root);
    bar->setObjectName(u"wallBar"_s);
    bar->setGeometry(0, 0, w, 64);
    Background::set(bar, colour);
    StandIn::label(bar, u"wallNetwork"_s, QRect(60, 20, w - 120, 44), setup.network, 18, Qt::white, Qt::AlignCenter,
                   true);
    Button *closeButton =
        StandIn::button(bar, u"closeWallButton"_s, QRect(w - 58, 27, 50, 30), u"关闭"_s, colour.darker(120));
    connect(closeButton, &Button::clicked, this, &OfferWallScreen::close);

    auto *card = new QWidget(root);
    card->setGeometry(10, 74, w - 20, 70);
    Background::set(card, Qt::white);
    StandIn::label(card, u"wallUser"_s, QRect(12, 8, w - 44, 24), u"用户 ID：%1"_s.arg(setup.userId), 15, Qt::black);
    StandIn::label(card, u"wallName"_s, QRect(12, 36, w - 44, 24), setup.network, 12, QColor(128, 128, 128));

    StandIn::label(root, u"wallOffersTitle"_s, QRect(14, 152, w - 28, 22), u"推荐任务"_s, 13, QColor(100, 100, 100));
    const auto offers = DesktopOfferWall::demoOffers();
    for (int i = 0; i < offers.size(); ++i) {
        auto *row = new QWidget(root);
        row->setObjectName(u"offerRow%1"_s.arg(i));
        // Rows are 60 high at a 61 pitch: row 2 starts at 178 + 122 = 300.
        row->setGeometry(0, 178 + i * 61, w, 60);
        Background::set(row, Qt::white);
        // The badge shows the one character after the first 「; without it indexOf gives -1 and the
        // first character is used.
        auto *badge = StandIn::label(row, u"offerBadge"_s, QRect(12, 12, 36, 36),
                                     offers.at(i).name.mid(offers.at(i).name.indexOf(u"「"_s) + 1, 1), 16, Qt::white,
                                     Qt::AlignCenter, true);
        Background::set(badge, colour.lighter(115));
        StandIn::label(row, u"offerName%1"_s.arg(i), QRect(58, 8, w - 140, 24), offers.at(i).name, 13, Qt::black);
        StandIn::label(row, u"offerPoints%1"_s.arg(i), QRect(58, 32, 120, 20), u"+%1 Lumbi"_s.arg(offers.at(i).points),
                       12, QColor(50, 200, 100));
        Button *complete =
            StandIn::button(row, u"completeOffer%1"_s.arg(i), QRect(w - 76, 15, 64, 30), u"完成"_s, colour);
        // Checks m_wall on each click, as the wall may be destroyed while the screen stays.
        connect(complete, &Button::clicked, this, [this, i] {
            if (m_wall)
                m_wall->completeOffer(i);
        });
    }
    // Ten below the last row: with three offers, at 178 + 183 + 10 = 371.
    m_status = StandIn::label(root, u"wallStatus"_s, QRect(14, 178 + int(offers.size()) * 61 + 10, w - 28, 40),
                              m_wall->reportsPointsToApp() ? u"完成任务后积分由本墙直接返还应用"_s
                                                           : u"完成任务后由广告平台通知服务器发放积分"_s,
                              12, QColor(128, 128, 128), Qt::AlignLeft | Qt::AlignTop);
    m_status->setWordWrap(true);
    // Qt drops this connection when either the wall or the label is destroyed.
    connect(m_wall, &DesktopOfferWall::statusChanged, m_status, &QLabel::setText);
}

void OfferWallScreen::close()
{
    if (NavigationController *nav = navigationController())
        nav->popViewController(true);
    else
        dismissViewController(true);
}

void OfferWallScreen::viewDidDisappear(bool)
{
    // The callback is cleared before it runs, so a later disappearance does not call it again.
    if (auto onClosed = std::exchange(m_onClosed, nullptr))
        onClosed();
}
