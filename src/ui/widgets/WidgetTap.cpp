/*
 * Turns a left-button press and release inside one widget into a call of its action, through an
 * event filter that the widget owns. m_pressed ties each release to a press that this filter saw.
 */
#include "ui/widgets/WidgetTap.h"

#include <QMouseEvent>

WidgetTap *WidgetTap::attach(QWidget *widget, std::function<void(QWidget *)> action)
{
    return new WidgetTap(widget, std::move(action));
}

WidgetTap::WidgetTap(QWidget *widget, std::function<void(QWidget *)> action)
    : QObject(widget)
    , m_widget(widget)
    , m_action(std::move(action))
{
    // The widget must receive mouse events for the filter to see them at all.
    widget->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    widget->installEventFilter(this);
}

bool WidgetTap::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_widget)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
            return false;
        m_pressed = true;
        return true;
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // The release counts only after a left press and only inside the widget's own rect. Any
        // release clears the press.
        const bool tapped =
            m_pressed && mouse->button() == Qt::LeftButton && m_widget->rect().contains(mouse->position().toPoint());
        m_pressed = false;
        if (tapped && m_action)
            m_action(m_widget);
        return true;
    }
    case QEvent::MouseButtonDblClick:
        // A quick second tap is another tap, as on the phone.
        m_pressed = true;
        return true;
    default:
        return false;
    }
}
