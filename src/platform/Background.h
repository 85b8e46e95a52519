#pragma once

class QColor;
class QWidget;

// A view's background colour: Qt widgets draw none of their own unless told to fill it.
namespace Background {
void set(QWidget *widget, const QColor &color);
} // namespace Background
