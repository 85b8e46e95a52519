#pragma once

class QColor;
class QRectF;
class QString;
class QWidget;

// A view's background colour: Qt widgets draw none of their own unless told to fill it.
namespace Background {
void set(QWidget *widget, const QColor &color);
// A strip of one colour at a frame in points: a grid's or a box's line.
QWidget *line(QWidget *parent, const QString &objectName, const QColor &color, const QRectF &frame);
} // namespace Background
