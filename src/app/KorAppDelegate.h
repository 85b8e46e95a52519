#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

class MyTabBarViewController;
class NavigationController;
class Window;

// The application delegate: builds the five-tab shell, refreshes the device identifiers,
// registers the SDKs, starts the network watcher and shows the one window with the loading
// screen over the tab shell. Many screens reach the window, the root controller and the tab
// shell through it.
class KorAppDelegate : public QObject
{
    Q_OBJECT
public:
    KorAppDelegate();
    ~KorAppDelegate() override;

    // The running application's delegate (nullptr before one exists).
    static KorAppDelegate *shared();
    // What the launch shows first: the loading screen, the alerts' cancel button and the tab
    // bar's icons.
    static QStringList launchImages();

    QPointer<Window> window;
    QPointer<NavigationController> rootViewController;
    QPointer<MyTabBarViewController> tabBarViewController;

    bool applicationDidFinishLaunching();
    void perTab();
    void configData();
    void prepareSharing();

    // The phone's lifecycle: nothing to do here (the network watcher listens by itself).
    void applicationWillResignActive() {}
    void applicationDidEnterBackground() {}
    void applicationWillEnterForeground() {}
    void applicationDidBecomeActive() {}
    void applicationWillTerminate() {}
};
