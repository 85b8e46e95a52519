#pragma once

#include <QMainWindow>

// The desktop around the phone's window: a Device menu with what a phone does by hand
// (shake, network on and off, resetting the advertising identifier), each with a shortcut.
class DesktopFrame : public QMainWindow
{
    Q_OBJECT
public:
    // Create it before the application launches: the phone's window goes into it when shown.
    DesktopFrame();
    ~DesktopFrame() override;

    // The frame's size in points around a phone screen of that size: the phone below the menu
    // bar, with room for a desktop theme whose menu font is larger than ours.
    static QSize sizeAround(QSize phone);
};
