#include "platform/Window.h"

#include "platform/ActionSheet.h"
#include "platform/Alert.h"
#include "platform/Device.h"

#include <QChildEvent>

namespace {
QPointer<Window> &current()
{
    static QPointer<Window> w;
    return w;
}
} // namespace

Window::Window()
{
    current() = this;
    setObjectName(QStringLiteral("window"));
    setFixedSize(Device::instance().screenBounds());
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    // Alerts raised before the window existed (the network watcher starts first) show now.
    for (Alert *alert : Alert::visibleAlerts())
        addToLayer(alert, Layer::Alert);
    for (ActionSheet *sheet : ActionSheet::visibleSheets())
        addToLayer(sheet, Layer::Alert);
}

Window::~Window()
{
    if (current() == this)
        current() = nullptr;
}

Window *Window::instance() { return current(); }

void Window::setRootWidget(QWidget *widget)
{
    if (m_root == widget)
        return;
    if (m_root)
        m_root->hide();
    m_root = widget;
    addToLayer(widget, Layer::Root);
}

void Window::addToLayer(QWidget *widget, Layer layer, bool fill)
{
    widget->setParent(this);
    m_layers[static_cast<int>(layer)].append(widget);
    if (fill) {
        m_filling.append(widget);
        widget->setGeometry(rect());
    }
    widget->show();
    restack();
}

void Window::makeKeyAndVisible()
{
    show();
    raise();
    activateWindow();
}

void Window::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    for (const auto &w : std::as_const(m_filling))
        if (w)
            w->setGeometry(rect());
}

void Window::childEvent(QChildEvent *event)
{
    QWidget::childEvent(event);
    if (event->type() == QEvent::ChildRemoved) {
        for (auto &list : m_layers)
            list.removeAll(nullptr);
        m_filling.removeAll(nullptr);
    }
}

void Window::restack()
{
    // Higher layers are raised last so they end on top.
    for (const auto &list : m_layers)
        for (const auto &w : list)
            if (w && w->parentWidget() == this)
                w->raise();
}
