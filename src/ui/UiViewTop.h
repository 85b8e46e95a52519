#pragma once

#include <QString>

class QWidget;

// A screen whose title bar has a back button. A pushed screen pops itself there, a modally
// presented one dismisses itself, both animated.
class BackActionTarget
{
public:
    virtual ~BackActionTarget() = default;
    virtual void backAction() = 0;
};

// The title bars every screen draws for itself. Each builder sizes and colours the given root
// view, adds the status-bar spacer (system 7 and later), the green bar with the centred title
// (and a back button), and returns the content view below the bar for the rest of the screen.
class UiViewTop
{
public:
    static constexpr int kBarHeight = 40;
    static constexpr int kSpacerHeight = 20;

    // Tab roots: no back button; the view is H - 90 high, the content H - 110.
    static QWidget *initTopView(QWidget *view, const QString &title);
    // Pushed screens: back button; content H - 50 - t - 40.
    static QWidget *initTopView2(QWidget *view, const QString &title, BackActionTarget *controller);
    // Modal screens: back button; content H - t - 40.
    static QWidget *initTopView3(QWidget *view, const QString &title, BackActionTarget *controller);
    // t: 20 on system 7 and later, else 0.
    static int spacerHeight();
};
