#pragma once

#include <QRectF>

class QWidget;

// Screens give frames in points, sometimes with fractions (6.5, 105.75). The widget gets the
// rounded rectangle; the exact frame is kept so that it can still be read back.
namespace Frame {
void set(QWidget *widget, const QRectF &frame);
// The exact frame last set, or the widget's geometry when it was placed some other way.
QRectF of(const QWidget *widget);
} // namespace Frame
