#pragma once

#include <QString>

class MyTabBarViewController;
class NavigationController;
class ViewController;

// The application's root navigation controller and its tab shell, for the screens that step
// outside their own stack: the splash, the guide, the login screen, and the screens shown
// over the tabs.
namespace AppNavigation {
// nullptr before the application has one (and after it is gone).
NavigationController *root();
// Makes the screen by its class name and pushes it onto the root controller; without a root
// controller nothing is made.
void push(const QString &className, bool animated);
// Pops the root controller back to the tab shell.
void backToTabs(bool animated);

// The five-tab shell; nullptr before the application has one.
MyTabBarViewController *tabs();
// Marks tab n as the chosen one in the shell's tab bar.
void selectTab(int n);
// The shell shows tab n when it next comes into view (after a sign-in, say).
void openOnTab(int n);
// Presents the screen modally over the tab shell; without a shell it is deleted.
void presentOverTabs(ViewController *screen, bool animated);
// The same for a screen made by its class name; without a shell nothing is made.
void presentOverTabs(const QString &className, bool animated);
} // namespace AppNavigation
