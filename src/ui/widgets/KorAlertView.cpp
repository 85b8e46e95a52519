/*
 * Builds a white pop-up box with a grey message, one or two coloured action buttons and a close
 * button, and animates it in and out. present puts a stage on the window, lays a dimming backdrop
 * in it, and flies a snapshot of the box through the Flight child from above the stage to its
 * centre before showing the real box. removeFromSuperview flies a fresh snapshot off the bottom,
 * then deletes the stage and the box with it. Clicks reach callers through dismissBlock, leftBlock
 * and rightBlock.
 */
#include "ui/widgets/KorAlertView.h"

#include "platform/Animation.h"
#include "platform/Background.h"
#include "platform/Button.h"
#include "platform/Font.h"
#include "platform/Frame.h"
#include "platform/Images.h"
#include "platform/QrCodeImage.h"
#include "platform/ViewController.h"
#include "platform/Window.h"
#include "ui/KorUILabel.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <QtMath>

using namespace Qt::StringLiterals;

namespace {
constexpr int kFlightMSecs = 350;
constexpr qreal kStartHeight = 160;
// Rotations are radians: the entrance starts at -1/(2π) ≈ -0.159 (about -9°) and the exit ends at
// ±2/(3π) ≈ 0.212 (about 12°).
constexpr qreal kEntranceRotation = -1.0 / (2.0 * M_PI);
constexpr qreal kExitRotation = 2.0 / (3.0 * M_PI);

void roundCorners(QWidget *widget, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(widget->rect()), radius, radius);
    // A region holds whole pixels, so the mask clips both clicks and drawing to the rounded shape,
    // with unsmoothed corners.
    widget->setMask(QRegion(path.toFillPolygon().toPolygon()));
}

Button *actionButton(QWidget *parent, const QString &name, const QRectF &frame, const QColor &color,
                     const QString &title)
{
    auto *button = new Button(parent);
    button->setObjectName(name);
    Frame::set(button, frame);
    button->setBackgroundImage(Images::imageWithColor(color), Button::Normal);
    button->setTitle(title, Button::Normal);
    button->setTitleColor(Qt::white, Button::Normal);
    button->setFont(Font::boldSystem(14));
    roundCorners(button, 3);
    return button;
}
} // namespace

// Draws the box while it flies in or out: a picture of it, moved and turned about its centre.
class KorAlertView::Flight : public QWidget
{
public:
    explicit Flight(QWidget *parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    QPixmap picture;
    QRectF frame;
    qreal rotation = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (picture.isNull())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The turn is about the frame's centre; the picture keeps its own size and is placed by
        // the frame's half size, so the 160-high start frame shifts it instead of squashing it.
        painter.translate(frame.center());
        painter.rotate(qRadiansToDegrees(rotation));
        const QSizeF size = picture.deviceIndependentSize();
        painter.drawPixmap(QRectF(-frame.width() / 2, -frame.height() / 2, size.width(), size.height()), picture,
                           QRectF(picture.rect()));
    }
};

KorAlertView::KorAlertView(const QString &title, const QString &contentText,
                           const std::optional<QString> &leftButtonTitle, const QString &rightButtonTitle,
                           ViewController *controller)
    : m_controller(controller)
{
    Q_UNUSED(title);
    build(contentText);
    addButtons(leftButtonTitle, rightButtonTitle);
    addCloseButton();
}

KorAlertView::KorAlertView(const QString &title, const QString &contentText, ViewController *controller)
    : m_controller(controller)
{
    Q_UNUSED(title);
    build(contentText);
    addCloseButton();
}

KorAlertView::~KorAlertView() = default;

void KorAlertView::build(const QString &contentText)
{
    setObjectName(u"KorAlertView"_s);
    resize(qRound(alertWidth()), qRound(alertHeight()));
    auto *label = new KorUILabel(QRectF(32, 15, 181, 60), KorUILabel::Size{16}, KorUILabel::AlignCenter,
                                 QColor(127, 127, 127), this);
    label->setObjectName(u"alertContentLabel"_s);
    label->setWordWrap(true);
    label->setText(contentText);
    m_contentLabel = label;
}

void KorAlertView::addButtons(const std::optional<QString> &leftButtonTitle, const QString &rightButtonTitle)
{
    const QColor right(87, 135, 173);
    // Two buttons are 107 wide at 10.5 and 127.5 with a gap of 10; a single button is 160 wide at
    // 42.5, centred in 42.5 + 160 + 42.5 = 245, the right edge the close button also reaches at
    // 213 + 32.
    if (leftButtonTitle) {
        m_leftBtn =
            actionButton(this, u"leftBtn"_s, QRectF(10.5, 180, 107, 40), QColor(227, 100, 83), *leftButtonTitle);
        m_rightBtn = actionButton(this, u"rightBtn"_s, QRectF(127.5, 180, 107, 40), right, rightButtonTitle);
        connect(m_leftBtn, &Button::clicked, this, &KorAlertView::leftBtnClicked);
    } else {
        m_rightBtn = actionButton(this, u"rightBtn"_s, QRectF(42.5, 180, 160, 40), right, rightButtonTitle);
    }
    // Only the left button dismisses the box by itself; the right one runs rightBlock and leaves
    // the box up.
    connect(m_rightBtn, &Button::clicked, this, &KorAlertView::rightBtnClicked);
    m_rightBtn->setImage(Images::image(u"wx_anq.png"_s), Button::Normal);
    m_rightBtn->setImage(Images::image(u"wx_an.png"_s), Button::Highlighted);
}

void KorAlertView::addCloseButton()
{
    m_closeBtn = new Button(this);
    m_closeBtn->setObjectName(u"closeBtn"_s);
    Frame::set(m_closeBtn, QRectF(213, 0, 32, 32));
    m_closeBtn->setImage(Images::image(u"btn_close_normal.png"_s), Button::Normal);
    m_closeBtn->setImage(Images::image(u"btn_close_selected.png"_s), Button::Highlighted);
    connect(m_closeBtn, &Button::clicked, this, &KorAlertView::dismissAlert);
}

QString KorAlertView::iconNameForRewardType(int code)
{
    // Codes up to 19, negatives included, share one icon; 21 to 26 each have their own; 31–39,
    // 41–49, 51–59 and 61–69 share one per range; anything else, such as 20 or 30, gets an empty
    // name.
    if (code <= 19)
        return u"qb.png"_s;
    switch (code) {
    case 21:
        return u"qqvip.png"_s;
    case 22:
        return u"qqhuang.png"_s;
    case 23:
        return u"qqhong.png"_s;
    case 24:
        return u"qqlan.png"_s;
    case 25:
        return u"qqlv.png"_s;
    case 26:
        return u"chaoqq.png"_s;
    default:
        break;
    }
    if (code >= 31 && code <= 39)
        return u"huafei.png"_s;
    if (code >= 41 && code <= 49)
        return u"zfb.png"_s;
    if (code >= 51 && code <= 59)
        return u"caifutong.png"_s;
    if (code >= 61 && code <= 69)
        return u"imac.png"_s;
    return {};
}

void KorAlertView::show(int rewardTypeCode)
{
    // The view is created once; a second show finds the stage already there, so only the picture
    // changes and an empty name keeps the old one.
    if (!m_iconView) {
        m_iconView = new QLabel(this);
        m_iconView->setObjectName(u"iconView"_s);
        m_iconView->setScaledContents(true);
        Frame::set(m_iconView, QRectF(90, 90, 65, 65));
    }
    const QString name = iconNameForRewardType(rewardTypeCode);
    if (!name.isEmpty())
        m_iconView->setPixmap(Images::image(name));
    present();
}

void KorAlertView::show2(const QString &text)
{
    if (!m_qrView) {
        m_qrView = new QLabel(this);
        m_qrView->setObjectName(u"qrImageView"_s);
        Frame::set(m_qrView, QRectF(42.5, 60, 160, 160));
    }
    m_qrView->setPixmap(QPixmap::fromImage(QrCodeImage::image(text, 160)));
    // The code's white margin reaches up into the text's frame; the phone's code has a clear
    // margin, so the text stays readable above it.
    m_contentLabel->raise();
    present();
}

ViewController *KorAlertView::appRootViewController()
{
    Window *window = Window::instance();
    return window ? ViewController::forWidget(window->rootWidget()) : nullptr;
}

void KorAlertView::present()
{
    // A stage means the box is already up or flying, so presenting again does nothing.
    if (m_stage)
        return;
    auto *stage = new QWidget;
    stage->setObjectName(u"alertStage"_s);
    m_stage = stage;
    QWidget *host = m_controller ? m_controller->view() : nullptr;
    // The stage goes on the window's alert layer when there is a window, else over the
    // controller's view, else into a bare 320×568 widget of its own.
    if (Window *window = Window::instance()) {
        window->addToLayer(stage, Window::Layer::Alert);
    } else if (host) {
        stage->setParent(host);
        stage->setGeometry(host->rect());
        stage->show();
    } else {
        stage->resize(320, 568);
        stage->show();
    }
    // The pop-up lives on its controller's screen and goes with it.
    if (m_controller)
        connect(m_controller, &QObject::destroyed, stage, &QObject::deleteLater);

    // The backdrop needs m_stage set first; the box and the flight view are added after it, so
    // they sit above it.
    ensureBackdrop();
    setParent(stage);
    m_flightView = new Flight(stage);
    m_flightView->setGeometry(stage->rect());

    const qreal width = stage->width();
    const qreal height = stage->height();
    // The start is centred across but 260 above the stage's top edge, so the box drops in from out
    // of sight.
    const QRectF start((width - alertWidth()) / 2, -260, alertWidth(), kStartHeight);
    const QRectF end((width - alertWidth()) / 2, (height - alertHeight()) / 2, alertWidth(), alertHeight());
    m_flightView->picture = grab(QRect(0, 0, qRound(alertWidth()), qRound(alertHeight())));
    applyFlight(start, kEntranceRotation);
    QWidget::hide();
    m_flightView->show();
    m_flightView->raise();
    // At the end the real box, which applyFlight has already moved to the end frame, replaces the
    // snapshot.
    fly(end, 0, QEasingCurve::InQuad, [this] {
        m_flightView->hide();
        QWidget::show();
        raise();
    });
}

void KorAlertView::ensureBackdrop()
{
    if (m_backdrop || !m_stage)
        return;
    auto *backdrop = new QWidget(m_stage);
    backdrop->setObjectName(u"backImageView"_s);
    // Black at alpha 153 is 60% opacity; while it exists it takes the taps meant for the screens
    // below.
    Background::set(backdrop, QColor(0, 0, 0, 153));
    backdrop->setGeometry(m_stage->rect());
    backdrop->show();
    backdrop->lower();
    m_backdrop = backdrop;
}

void KorAlertView::applyFlight(const QRectF &frame, qreal rotation)
{
    m_frame = frame;
    m_rotation = rotation;
    // The real box follows the frame too, without the tilt, so it is in place when it is revealed.
    Frame::set(this, frame);
    if (m_flightView) {
        m_flightView->frame = frame;
        m_flightView->rotation = rotation;
        m_flightView->update();
    }
}

void KorAlertView::fly(const QRectF &to, qreal rotation, int easing, std::function<void()> done)
{
    if (m_flight)
        m_flight->stop();
    auto *animation = new QVariantAnimation(this);
    animation->setDuration(kFlightMSecs);
    animation->setEasingCurve(static_cast<QEasingCurve::Type>(easing));
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    const QRectF from = m_frame;
    const qreal fromRotation = m_rotation;
    // The value is already eased and each field moves with it linearly: with InQuad at half the
    // time the value is 0.25, so the entrance tilt is -0.159 + 0.159 × 0.25 ≈ -0.119.
    connect(animation, &QVariantAnimation::valueChanged, this,
            [this, from, to, fromRotation, rotation](const QVariant &v) {
                const qreal t = v.toReal();
                const QRectF frame(from.x() + (to.x() - from.x()) * t, from.y() + (to.y() - from.y()) * t,
                                   from.width() + (to.width() - from.width()) * t,
                                   from.height() + (to.height() - from.height()) * t);
                applyFlight(frame, fromRotation + (rotation - fromRotation) * t);
            });
    // The end values are applied once more so the box lands exactly on the target, whatever the
    // last step was.
    connect(animation, &QVariantAnimation::finished, this, [this, to, rotation, done] {
        applyFlight(to, rotation);
        if (done)
            done();
    });
    m_flight = animation;
    Animation::start(animation);
}

bool KorAlertView::isAnimating() const { return m_flight && m_flight->state() == QAbstractAnimation::Running; }

void KorAlertView::removeFromSuperview()
{
    if (m_leaving)
        return;
    m_leaving = true;
    // A box that was never presented has no stage to fly over and is simply deleted.
    if (!m_stage) {
        deleteLater();
        return;
    }
    delete m_backdrop;
    // Without the backdrop the screens beneath take taps again while the box falls.
    m_stage->setAttribute(Qt::WA_TransparentForMouseEvents);
    ViewController *root = appRootViewController();
    const QSizeF size = root && root->isViewLoaded() ? QSizeF(root->view()->size()) : QSizeF(m_stage->size());
    // Stopping an entrance halfway lets the exit start from where the box is now, as kept in
    // m_frame and m_rotation.
    if (m_flight)
        m_flight->stop();
    m_flightView->picture = grab(QRect(0, 0, qRound(alertWidth()), qRound(alertHeight())));
    QWidget::hide();
    m_flightView->show();
    m_flightView->raise();
    applyFlight(m_frame, m_rotation);
    // The end frame's top is the bottom edge, so the box ends fully off the screen.
    const QRectF end((size.width() - alertWidth()) / 2, size.height(), alertWidth(), alertHeight());
    QPointer<QWidget> stage = m_stage;
    // The callback captures only the stage, whose deletion takes the box with it, and checks the
    // pointer first because the controller's destruction may already have removed the stage.
    fly(end, m_leftLeave ? -kExitRotation : kExitRotation, QEasingCurve::OutQuad, [stage] {
        if (stage)
            stage->deleteLater();
    });
}

void KorAlertView::dismissAlert()
{
    removeFromSuperview();
    // The block is copied before the call, so it can reset or replace dismissBlock while it runs.
    if (auto block = dismissBlock)
        block();
}

void KorAlertView::leftBtnClicked()
{
    // Set before dismissing so the exit tilts to the negative side; dismissBlock then runs before
    // leftBlock.
    m_leftLeave = true;
    dismissAlert();
    if (auto block = leftBlock)
        block();
}

void KorAlertView::rightBtnClicked()
{
    m_leftLeave = false;
    if (auto block = rightBlock)
        block();
}

void KorAlertView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(rect()), 5, 5);
}
