#pragma once

#include <QMainWindow>

class Window;

// The desktop around the phone's window: a Device menu with what a phone does by hand
// (shake, network on and off, resetting the advertising identifier), each with a shortcut.
class DesktopFrame : public QMainWindow
{
    Q_OBJECT
public:
    explicit DesktopFrame(Window *phone);
};
