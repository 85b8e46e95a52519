/*
 * Fills widgets with a solid Window-role colour and builds single-colour strip widgets placed at
 * exact point frames.
 */
#include "platform/Background.h"

#include "platform/Frame.h"

#include <QPalette>
#include <QWidget>

namespace Background {
void set(QWidget *widget, const QColor &color)
{
    // Without autoFillBackground the palette's Window colour is never painted.
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
}

QWidget *line(QWidget *parent, const QString &objectName, const QColor &color, const QRectF &frame)
{
    auto *view = new QWidget(parent);
    view->setObjectName(objectName);
    set(view, color);
    Frame::set(view, frame);
    return view;
}
} // namespace Background
