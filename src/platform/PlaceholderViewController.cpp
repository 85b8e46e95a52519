/*
 * Builds, in code, a full-screen page for a screen given only by a class name: a light title bar
 * with the name, back and close buttons, and a centred label naming the class. Which button shows
 * is decided each time the view will appear, from the navigation stack and presentation state. The
 * back button pops the stack and the close button dismisses the screen.
 */
#include "platform/PlaceholderViewController.h"

#include "platform/Background.h"
#include "platform/Button.h"
#include "platform/Device.h"
#include "platform/Font.h"
#include "platform/NavigationController.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace {
constexpr int kBarHeight = 44;
const QColor kTint(0, 122, 255);

// The phone's back chevron, 12 x 21 points, drawn at twice the resolution.
QPixmap chevron()
{
    // A 24 x 42 pixmap at ratio 2 is 12 x 21 logical points, and the path coordinates below are in
    // those points.
    QPixmap pixmap(24, 42);
    pixmap.setDevicePixelRatio(2.0);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kTint, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath path;
    path.moveTo(10, 2);
    path.lineTo(2, 10.5);
    path.lineTo(10, 19);
    painter.drawPath(path);
    return pixmap;
}

// The button stays hidden until updateButtons() shows it; its highlighted title uses a lighter
// tint.
Button *barButton(QWidget *bar, const QString &name, const QString &title, const QRect &frame)
{
    auto *button = new Button(bar);
    button->setObjectName(name);
    button->setGeometry(frame);
    button->setTitle(title, Button::Normal);
    button->setTitleColor(kTint, Button::Normal);
    button->setTitleColor(kTint.lighter(160), Button::Highlighted);
    button->setFont(Font::system(17));
    button->hide();
    return button;
}
} // namespace

PlaceholderViewController::PlaceholderViewController(const QString &className, QObject *parent)
    : ViewController(parent)
    , m_className(className)
{
    setTitle(className);
}

void PlaceholderViewController::loadView()
{
    // The page is sized to the whole screen, not to a container.
    const QSize screen = Device::instance().screenBounds();
    auto *page = new QWidget;
    page->resize(screen);
    Background::set(page, QColor(245, 245, 245));

    // On 7.x the status bar lies over the top 20 points.
    const int top = Device::instance().systemMajorVersion() >= 7 ? 20 : 0;
    auto *bar = new QWidget(page);
    bar->setObjectName(u"placeholderBar"_s);
    // The bar is top + 44 high, so its 44-point row lies below the status bar, and the hairline is
    // the bar's last row.
    bar->setGeometry(0, 0, screen.width(), top + kBarHeight);
    Background::set(bar, QColor(247, 247, 247));
    auto *hairline = new QWidget(bar);
    hairline->setGeometry(0, top + kBarHeight - 1, screen.width(), 1);
    Background::set(hairline, QColor(200, 200, 200));

    auto *title = new QLabel(bar);
    title->setObjectName(u"placeholderTitle"_s);
    title->setTextFormat(Qt::PlainText);
    title->setAlignment(Qt::AlignCenter);
    title->setFont(Font::boldSystem(17));
    // The title leaves 80 points on each side for the buttons; a 320-wide screen gives a 160-wide
    // title.
    title->setGeometry(80, top, screen.width() - 160, kBarHeight);
    // A class name is longer than the room between the buttons: end it as the phone does.
    title->setText(QFontMetrics(title->font()).elidedText(m_className, Qt::ElideRight, title->width()));

    // The back and close buttons share the left corner; updateButtons() never shows both at once.
    m_backButton = barButton(bar, u"backButton"_s, u"返回"_s, QRect(4, top, 72, kBarHeight));
    m_backButton->setImage(chevron(), Button::Normal);
    connect(m_backButton, &Button::clicked, this, &PlaceholderViewController::backAction);
    m_closeButton = barButton(bar, u"closeButton"_s, u"关闭"_s, QRect(8, top, 60, kBarHeight));
    connect(m_closeButton, &Button::clicked, this, &PlaceholderViewController::closeAction);

    auto *label = new QLabel(page);
    label->setObjectName(u"placeholderLabel"_s);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setFont(Font::system(15));
    label->setText(m_className + u"\n\nnot built yet"_s);
    // The label fills the page below the bar with a 20-point margin on every side.
    label->setGeometry(20, bar->height() + 20, screen.width() - 40, screen.height() - bar->height() - 40);
    setView(page);
}

// The buttons are refreshed on each appearance, since the controller may be pushed or presented
// after its view was built.
void PlaceholderViewController::viewWillAppear(bool) { updateButtons(); }

void PlaceholderViewController::updateButtons()
{
    if (!m_backButton || !m_closeButton)
        return;
    NavigationController *nav = navigationController();
    // Pushed means something lies below this controller on the stack; a stack's root (index 0), or
    // a controller not on the stack, does not count.
    const bool pushed = nav && nav->viewControllers().indexOf(this) > 0;
    // A direct presentation and a presented navigation stack both count, so a presented root gets
    // the close button.
    const bool presented = presentingViewController() || (nav && nav->presentingViewController());
    m_backButton->setVisible(pushed);
    m_closeButton->setVisible(!pushed && presented);
}

void PlaceholderViewController::backAction()
{
    if (NavigationController *nav = navigationController())
        nav->popViewController(true);
}

void PlaceholderViewController::closeAction() { dismissViewController(true); }
