#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

class QAction;
class StatusBar;

// The application's one window, sized by Device. Children live in layers, bottom to top:
// the root screen, modal screens, the keyboard, the progress overlay, alerts; the status bar
// lies above them all. Before system 7 the screens start below the status bar; from 7 on they lie
// under it. The state of the window on the desktop (minimised, deactivated) is the
// application's state on the phone. A shake of the phone is the window's shake action (its
// shortcut, and an item of the desktop frame's Device menu): it goes to the first responder.
class Window : public QWidget
{
    Q_OBJECT
public:
    enum class Layer { Root, Modal, Keyboard, Overlay, Alert };
    static constexpr int kLayerCount = 5;
    // Places the window inside a desktop frame; called once, before the window is first shown.
    using Host = std::function<void(Window *)>;

    Window();
    ~Window() override;

    // The window the application shows; nullptr before one exists.
    static Window *instance();
    // Where windows made visible from now on are placed; an empty host shows them on their own.
    static void setHost(Host host);

    void setRootWidget(QWidget *widget);
    QWidget *rootWidget() const { return m_root; }
    // Parents the widget to the window at the given layer, covering the layer's area by default.
    // Adding it again only brings its layer back on top of the ones below.
    void addToLayer(QWidget *widget, Layer layer, bool fill = true);
    // Shows the window where it stays: inside the host when there is one.
    void makeKeyAndVisible();

    // The area of the screens: below the status bar before system 7, the whole window after.
    QRect contentRect() const;
    StatusBar *statusBar() const { return m_statusBar; }
    QAction *shakeAction() const { return m_shakeAction; }

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void childEvent(QChildEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QRect layerRect(Layer layer) const;
    void restack();
    void followTopLevel();
    void updateApplicationState();

    QPointer<QWidget> m_root;
    QList<QPointer<QWidget>> m_layers[kLayerCount];
    QList<QPointer<QWidget>> m_filling;
    StatusBar *m_statusBar = nullptr;
    QAction *m_shakeAction = nullptr;
    QPointer<QWidget> m_topLevel;
};
