#pragma once

#include <QString>

class NavigationController;

// The application's root navigation controller, for the screens that step outside their
// own stack: the splash, the guide and the login screen.
namespace AppNavigation {
// nullptr before the application has one (and after it is gone).
NavigationController *root();
// Makes the screen by its class name and pushes it onto the root controller; without a root
// controller nothing is made.
void push(const QString &className, bool animated);
// Pops the root controller back to the tab shell.
void backToTabs(bool animated);
} // namespace AppNavigation
