/*
 * Reaches the app delegate's root navigation stack and tab shell for screens that have no direct
 * handle on them. Each action looks its controller up first and does nothing when it is missing.
 * The one exception is presentOverTabs with a screen, which deletes a screen it cannot present.
 */
#include "app/AppNavigation.h"

#include "app/KorAppDelegate.h"
#include "platform/NavigationController.h"
#include "platform/ScreenFactory.h"
#include "ui/MyTabBarViewController.h"

namespace AppNavigation {
NavigationController *root()
{
    KorAppDelegate *app = KorAppDelegate::shared();
    // data() on the guarded pointer yields null once the root controller is destroyed.
    return app ? app->rootViewController.data() : nullptr;
}

void push(const QString &className, bool animated)
{
    if (NavigationController *nav = root())
        nav->pushViewController(ScreenFactory::create(className), animated);
}

void backToTabs(bool animated)
{
    if (NavigationController *nav = root())
        nav->popToRootViewController(animated);
}

MyTabBarViewController *tabs()
{
    KorAppDelegate *app = KorAppDelegate::shared();
    return app ? app->tabBarViewController.data() : nullptr;
}

void selectTab(int n)
{
    if (MyTabBarViewController *shell = tabs())
        shell->selectIndex(n);
}

void openOnTab(int n)
{
    if (MyTabBarViewController *shell = tabs())
        shell->setCurrentIndex(n);
}

void presentOverTabs(ViewController *screen, bool animated)
{
    if (MyTabBarViewController *shell = tabs())
        shell->presentViewController(screen, animated);
    else
        delete screen;
}

void presentOverTabs(const QString &className, bool animated)
{
    // Checked first so that no screen is created when there is no shell to show it.
    if (tabs())
        presentOverTabs(ScreenFactory::create(className), animated);
}
} // namespace AppNavigation
