#pragma once

#include <QColor>
#include <QRect>
#include <QString>

class Button;
class QLabel;
class QWidget;

// The plain look the SDK stand-ins' own screens share: they are not the application's
// screens, so they draw with Qt's widgets, not the application's kit.
namespace StandIn {
// A plain-text label in the system font.
QLabel *label(QWidget *parent, const QString &name, const QRect &frame, const QString &text, qreal size,
              const QColor &color, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter, bool bold = false);
// A flat button of one colour, darker while pressed, with a bold title.
Button *button(QWidget *parent, const QString &name, const QRect &frame, const QString &title, const QColor &color);
} // namespace StandIn
