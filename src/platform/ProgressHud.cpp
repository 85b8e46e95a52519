/*
 * Draws a progress indicator: a dark rounded box centred on the parent, with twelve spinning
 * spokes and a text label below them. While shown, a timer turns the spokes by 30 degrees every 80
 * ms. showHud() sizes the hud to its parent and starts the timer; hideHud() stops it and hides the
 * hud.
 */
#include "platform/ProgressHud.h"

#include <QLabel>
#include <QPainter>
#include <QTimer>

ProgressHud::ProgressHud(QWidget *parent)
    : QWidget(parent)
    , m_label(new QLabel(this))
    , m_spin(new QTimer(this))
{
    setObjectName(QStringLiteral("progressHud"));
    m_label->setObjectName(QStringLiteral("progressHudLabel"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setAlignment(Qt::AlignCenter);
    // Palette and font, not a style sheet: the first style sheet costs the launch a style.
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    m_label->setPalette(palette);
    QFont font = m_label->font();
    font.setPixelSize(14);
    m_label->setFont(font);
    m_spin->setInterval(80);
    connect(m_spin, &QTimer::timeout, this, [this] {
        // The angle stays in 0..330 in steps of 30, so a full turn takes 960 ms.
        m_angle = (m_angle + 30) % 360;
        update();
    });
    if (parent)
        setGeometry(parent->rect());
    hide();
}

void ProgressHud::setLabelText(const QString &text) { m_label->setText(text); }
QString ProgressHud::labelText() const { return m_label->text(); }

void ProgressHud::showHud()
{
    m_showing = true;
    // Without a parent only the showing flag is set, and nothing is drawn.
    if (!parentWidget())
        return; // nothing to cover yet
    if (parentWidget())
        setGeometry(parentWidget()->rect());
    const QPoint c = rect().center();
    // The label is a 200 x 20 strip starting 14 points below the centre, inside the dark box.
    m_label->setGeometry(c.x() - 100, c.y() + 14, 200, 20);
    m_spin->start();
    show();
    if (parentWidget())
        raise();
}

void ProgressHud::hideHud()
{
    m_showing = false;
    m_spin->stop();
    hide();
}

void ProgressHud::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPoint c = rect().center();
    // The box is 120 wide, or the text width plus 30 when that is wider.
    const int w = std::max(120, m_label->fontMetrics().horizontalAdvance(m_label->text()) + 30);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 200));
    p.drawRoundedRect(QRect(c.x() - w / 2, c.y() - 45, w, 90), 10, 10);
    // Twelve spokes, the leading one brightest.
    p.translate(c.x(), c.y() - 12);
    for (int i = 0; i < 12; ++i) {
        // Example at angle 0: spoke 0 gets alpha 255, spoke 6 gets 255 - 100 = 155, spoke 11 gets
        // 255 - 183 = 72.
        const int alpha = 255 - ((i * 30 + 360 - m_angle) % 360) * 200 / 360;
        p.setBrush(QColor(255, 255, 255, alpha));
        p.save();
        p.rotate(i * 30);
        // Before rotation each spoke is 3 x 8 and runs from 16 to 8 points above the spinner's
        // centre.
        p.drawRoundedRect(QRectF(-1.5, -16, 3, 8), 1.5, 1.5);
        p.restore();
    }
}
