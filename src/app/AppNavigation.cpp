#include "app/AppNavigation.h"

#include "app/KorAppDelegate.h"
#include "platform/NavigationController.h"
#include "platform/ScreenFactory.h"

namespace AppNavigation {
NavigationController *root()
{
    KorAppDelegate *app = KorAppDelegate::shared();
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
} // namespace AppNavigation
