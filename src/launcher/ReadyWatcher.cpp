#include "launcher/ReadyWatcher.h"

#include "app/KorAppDelegate.h"
#include "net/HttpUtil.h"
#include "platform/NavigationController.h"
#include "platform/Terminator.h"
#include "ui/MyTabBarViewController.h"

ReadyWatcher::ReadyWatcher()
{
    connect(&m_timer, &QTimer::timeout, this, [] {
        KorAppDelegate *app = KorAppDelegate::shared();
        if (!app || !app->rootViewController || HttpUtil::inFlightCount() > 0)
            return;
        // Shown means on screen: the slide that brings it in may still be running.
        if (app->rootViewController->topViewController() == app->tabBarViewController
            && app->tabBarViewController->isViewLoaded() && app->tabBarViewController->view()->isVisible())
            Terminator::terminate(0);
    });
    m_timer.start(2);
}
