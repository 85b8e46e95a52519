#include "platform/Window.h"

#include "platform/ActionSheet.h"
#include "platform/Alert.h"
#include "platform/Background.h"
#include "platform/Device.h"
#include "platform/NotificationCenter.h"
#include "platform/StatusBar.h"
#include "platform/ViewController.h"
#include "platform/WebView.h"

#include <QAction>
#include <QChildEvent>

namespace {
QPointer<Window> &current()
{
    static QPointer<Window> w;
    return w;
}

Window::Host &host()
{
    static Window::Host h;
    return h;
}
} // namespace

Window::Window()
{
    current() = this;
    setObjectName(QStringLiteral("window"));
    setFixedSize(Device::instance().screenBounds());
    Background::set(this, Qt::white);
    m_statusBar = new StatusBar(this);
    m_statusBar->setGeometry(0, 0, width(), StatusBar::kHeight);
    // One action for the shortcut and the frame's menu item: two with the same shortcut
    // would make it ambiguous, and neither would fire.
    m_shakeAction = new QAction(QStringLiteral("Shake"), this);
    m_shakeAction->setObjectName(QStringLiteral("shakeAction"));
    m_shakeAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+Z")));
    connect(m_shakeAction, &QAction::triggered, this, [] {
        ViewController::sendMotionBegan(ViewController::MotionSubtype::Shake);
        ViewController::sendMotionEnded(ViewController::MotionSubtype::Shake);
    });
    addAction(m_shakeAction);
    WebView::prepareWindow(this);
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

void Window::setHost(Host h) { host() = std::move(h); }

QRect Window::contentRect() const
{
    if (Device::instance().systemMajorVersion() < 7)
        return rect().adjusted(0, StatusBar::kHeight, 0, 0);
    return rect();
}

QRect Window::layerRect(Layer layer) const
{
    // The phone's alerts cover the whole screen; everything else is the app's own content.
    return layer == Layer::Alert ? rect() : contentRect();
}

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
    if (widget->parentWidget() != this)
        widget->setParent(this);
    QList<QPointer<QWidget>> &list = m_layers[static_cast<int>(layer)];
    if (!list.contains(widget))
        list.append(widget);
    if (fill) {
        if (!m_filling.contains(widget))
            m_filling.append(widget);
        widget->setGeometry(layerRect(layer));
    }
    widget->show();
    restack();
}

void Window::makeKeyAndVisible()
{
    // Moving a shown window into a frame hides and shows it again, and its screens would
    // appear twice: it goes into its host before it is ever shown.
    if (!parentWidget() && !isVisible() && host())
        host()(this);
    show();
    QWidget *top = window();
    top->show();
    top->raise();
    top->activateWindow();
    followTopLevel();
}

void Window::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_statusBar->setGeometry(0, 0, width(), StatusBar::kHeight);
    for (int layer = 0; layer < kLayerCount; ++layer)
        for (const auto &w : std::as_const(m_layers[layer]))
            if (w && m_filling.contains(w))
                w->setGeometry(layerRect(static_cast<Layer>(layer)));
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

bool Window::event(QEvent *event)
{
    // Taken out of its frame (the frame closing), the window follows its new top level.
    if (event->type() == QEvent::ParentChange && m_topLevel)
        followTopLevel();
    return QWidget::event(event);
}

bool Window::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_topLevel) {
        switch (event->type()) {
        case QEvent::ActivationChange:
        case QEvent::WindowStateChange:
        case QEvent::Show:
        case QEvent::Hide:
            updateApplicationState();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Window::followTopLevel()
{
    QWidget *top = window();
    if (m_topLevel != top) {
        if (m_topLevel)
            m_topLevel->removeEventFilter(this);
        m_topLevel = top;
        top->installEventFilter(this);
    }
    updateApplicationState();
}

void Window::updateApplicationState()
{
    using State = NotificationCenter::ApplicationState;
    if (!m_topLevel)
        return;
    // Out of sight is the phone's background; in sight without the focus its inactive state.
    State state = State::Inactive;
    if (!m_topLevel->isVisible() || m_topLevel->isMinimized())
        state = State::Background;
    else if (m_topLevel->isActiveWindow())
        state = State::Active;
    NotificationCenter::setApplicationState(state);
}

void Window::restack()
{
    // Higher layers are raised last so they end on top; the status bar above them all.
    for (const auto &list : m_layers)
        for (const auto &w : list)
            if (w && w->parentWidget() == this)
                w->raise();
    m_statusBar->raise();
}
