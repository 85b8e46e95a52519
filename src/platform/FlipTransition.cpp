/*
 * Paints one frame of a page flip over black for a progress from 0 to 1. The old pixmap turns
 * about the vertical centre line in the first half and the new one in the second. setProgress
 * clamps the value and repaints, and the widget lets mouse events pass through.
 */
#include "platform/FlipTransition.h"

#include <QPainter>
#include <QTransform>

FlipTransition::FlipTransition(const QPixmap &from, const QPixmap &to, QWidget *parent)
    : QWidget(parent)
    , m_from(from)
    , m_to(to)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setObjectName(QStringLiteral("flipTransition"));
}

void FlipTransition::setProgress(qreal progress)
{
    m_progress = std::clamp(progress, 0.0, 1.0);
    update();
}

void FlipTransition::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    // First half: the old page turns away; second half: the new page turns in.
    const qreal angle = m_progress * 180.0;
    const bool firstHalf = angle < 90.0;
    const QPixmap &page = firstHalf ? m_from : m_to;
    // At progress 0.75 the angle is 135, so the new page is drawn turned by 45 degrees, and it
    // lies flat at 1.
    const qreal turn = firstHalf ? -angle : 180.0 - angle;

    QTransform transform;
    transform.translate(width() / 2.0, height() / 2.0);
    transform.rotate(turn, Qt::YAxis);
    transform.translate(-width() / 2.0, -height() / 2.0);
    painter.setTransform(transform);
    painter.drawPixmap(rect(), page);
}
