#include "platform/Background.h"

#include <QPalette>
#include <QWidget>

namespace Background {
void set(QWidget *widget, const QColor &color)
{
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
}
} // namespace Background
