#include "platform/Frame.h"

#include <QVariant>
#include <QWidget>
#include <cmath>

namespace {
const char kFrameProperty[] = "lumenoFrame";

// Round the edges, not the size, so that neighbouring frames still meet.
QRect rounded(const QRectF &frame)
{
    const int left = static_cast<int>(std::lround(frame.left()));
    const int top = static_cast<int>(std::lround(frame.top()));
    const int right = static_cast<int>(std::lround(frame.left() + frame.width()));
    const int bottom = static_cast<int>(std::lround(frame.top() + frame.height()));
    return QRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}
} // namespace

namespace Frame {
void set(QWidget *widget, const QRectF &frame)
{
    widget->setGeometry(rounded(frame));
    widget->setProperty(kFrameProperty, frame);
}

QRectF of(const QWidget *widget)
{
    const QVariant exact = widget->property(kFrameProperty);
    // A later setGeometry from elsewhere wins over the remembered value.
    if (exact.isValid() && rounded(exact.toRectF()) == widget->geometry())
        return exact.toRectF();
    return QRectF(widget->geometry());
}
} // namespace Frame
