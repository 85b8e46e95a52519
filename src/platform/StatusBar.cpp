#include "platform/StatusBar.h"

#include "platform/Clock.h"
#include "platform/Device.h"
#include "platform/Font.h"

#include <QDateTime>
#include <QPainter>

using namespace Qt::StringLiterals;

StatusBar::StatusBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"statusBar"_s);
    // Taps go to what lies under it, as on the phone.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // A look at the clock each second; the bar is drawn again only when the minute changes.
    connect(&m_tick, &QTimer::timeout, this, [this] {
        if (timeText() != m_shown)
            update();
    });
    m_tick.start(1000);
}

QString StatusBar::timeText()
{
    return QDateTime::fromMSecsSinceEpoch(Clock::currentMSecsSinceEpoch()).toString(u"HH:mm"_s);
}

bool StatusBar::isOpaque() { return Device::instance().systemMajorVersion() < 7; }

void StatusBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool opaque = isOpaque();
    if (opaque)
        p.fillRect(rect(), Qt::black);
    const QColor ink = opaque ? QColor(Qt::white) : QColor(Qt::black);
    const qreal mid = height() / 2.0;

    // Signal: five dots, four of them full.
    p.setPen(QPen(ink, 1));
    for (int i = 0; i < 5; ++i) {
        p.setBrush(i < 4 ? QBrush(ink) : QBrush(Qt::NoBrush));
        p.drawEllipse(QPointF(7.5 + i * 7, mid), 2.75, 2.75);
    }

    // Time, centred.
    m_shown = timeText();
    p.setFont(Font::boldSystem(12));
    p.setPen(ink);
    p.drawText(rect(), Qt::AlignCenter, m_shown);

    // Battery: an outline, its tip and a charge of about three quarters.
    const QRectF body(width() - 33.5, mid - 4.5, 24, 9);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(ink, 1));
    p.drawRoundedRect(body, 2, 2);
    p.fillRect(QRectF(body.right() + 1, mid - 2, 1.5, 4), ink);
    p.fillRect(body.adjusted(2, 2, -2 - body.width() * 0.25, -2), ink);
}
