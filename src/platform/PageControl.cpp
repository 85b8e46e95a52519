/*
 * Draws a centred row of dots with the current page in its own colour. A tap left or right of the
 * current dot becomes a one-page step that emits valueChanged; setting the page in code emits
 * nothing.
 */
#include "platform/PageControl.h"

#include <QMouseEvent>
#include <QPainter>

PageControl::PageControl(QWidget *parent)
    : QWidget(parent)
{
}

void PageControl::setNumberOfPages(int pages)
{
    m_pages = std::max(0, pages);
    // Keeps the current page in range; with no pages it is 0.
    m_current = std::clamp(m_current, 0, std::max(0, m_pages - 1));
    update();
}

void PageControl::setCurrentPage(int page)
{
    m_current = std::clamp(page, 0, std::max(0, m_pages - 1));
    update();
}

void PageControl::setHidesForSinglePage(bool hides)
{
    m_hidesForSinglePage = hides;
    update();
}

void PageControl::setPageIndicatorTintColor(const QColor &color)
{
    m_dotColor = color;
    update();
}

void PageControl::setCurrentPageIndicatorTintColor(const QColor &color)
{
    m_currentColor = color;
    update();
}

QRectF PageControl::dotRect(int index) const
{
    // The row spans (pages - 1) pitches plus one dot, centred in the width; no pages spans
    // nothing.
    const qreal total = m_pages > 0 ? (m_pages - 1) * kDotPitch + kDotSize : 0;
    const qreal left = (width() - total) / 2.0;
    return QRectF(left + index * kDotPitch, (height() - kDotSize) / 2.0, kDotSize, kDotSize);
}

void PageControl::paintEvent(QPaintEvent *)
{
    if (m_pages == 0 || (m_pages == 1 && m_hidesForSinglePage))
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < m_pages; ++i) {
        painter.setBrush(i == m_current ? m_currentColor : m_dotColor);
        painter.drawEllipse(dotRect(i));
    }
}

// Accepting the press keeps it from the parent, so this widget gets the release.
void PageControl::mousePressEvent(QMouseEvent *event) { event->accept(); }

void PageControl::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_pages < 2 || !rect().contains(event->position().toPoint()))
        return;
    const qreal centre = dotRect(m_current).center().x();
    // A tap left of the current dot steps back, otherwise forward; the ends do not wrap.
    const int next = event->position().x() < centre ? m_current - 1 : m_current + 1;
    if (next < 0 || next >= m_pages)
        return;
    m_current = next;
    update();
    emit valueChanged();
}
