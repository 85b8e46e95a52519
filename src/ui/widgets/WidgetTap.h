#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

// A one-tap recognizer for a plain view (a label, an image view): a press and a release
// inside the widget. A drag that a scroll view takes over ends the press far outside the
// widget, so it never counts as a tap.
class WidgetTap : public QObject
{
    Q_OBJECT
public:
    // Installed on the widget and owned by it; the action gets the tapped widget.
    static WidgetTap *attach(QWidget *widget, std::function<void(QWidget *)> action);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    WidgetTap(QWidget *widget, std::function<void(QWidget *)> action);
    QPointer<QWidget> m_widget;
    std::function<void(QWidget *)> m_action;
    bool m_pressed = false;
};
