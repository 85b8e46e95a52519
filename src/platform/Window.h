#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

// The application's one window, sized by Device. Children live in layers, bottom to top:
// the root screen, modal screens, the progress overlay, alerts.
class Window : public QWidget
{
    Q_OBJECT
public:
    enum class Layer { Root, Modal, Overlay, Alert };

    Window();
    ~Window() override;

    // The window the application shows; nullptr before one exists.
    static Window *instance();

    void setRootWidget(QWidget *widget);
    QWidget *rootWidget() const { return m_root; }
    // Parents the widget to the window at the given layer, covering the window by default.
    void addToLayer(QWidget *widget, Layer layer, bool fill = true);
    void makeKeyAndVisible();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void childEvent(QChildEvent *event) override;

private:
    void restack();
    QPointer<QWidget> m_root;
    QList<QPointer<QWidget>> m_layers[4];
    QList<QPointer<QWidget>> m_filling;
};
