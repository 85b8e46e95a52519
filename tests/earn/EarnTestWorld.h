#pragma once

#include "SandboxFixture.h"
#include "TestEnv.h"
#include "UiTest.h"

#include "app/KorAppDelegate.h"
#include "earn/KorQuDao2ViewController.h"
#include "earn/KorZhuanViewController.h"
#include "net/HttpUtil.h"
#include "net/SessionCookie.h"
#include "platform/Alert.h"
#include "platform/Clock.h"
#include "platform/Images.h"
#include "platform/NavigationController.h"
#include "platform/Singletons.h"
#include "platform/UserDefaults.h"
#include "platform/Window.h"
#include "store/AppConfig.h"
#include "store/DataUtil.h"
#include "store/JsonValue.h"
#include "store/KorBusinessContext.h"
#include "store/KorConfigDeviceInfo.h"
#include "ui/MyTabBarViewController.h"

#include <QJsonDocument>
#include <QtTest>
#include <memory>

// A signed-in user of the in-process sandbox and the application's tab shell in its window,
// showing the earn tab. Destroying it closes the shell first, then the server, then the
// application's home.
class EarnTestWorld {
public:
    static constexpr int kEarnTab = 2;

    EarnTestWorld()
    {
        sandbox.setNowMSecs(TestEnv::kStartMSecs);
        configure();
        user = *sandbox.createUser("13800000001", "secret", KorConfigDeviceInfo::getDeviceID());
        signIn();
    }
    ~EarnTestWorld() { closeShell(); }

    // Settings a fresh process starts from.
    void configure()
    {
        AppConfig::instance().serverRoot = sandbox.serverRoot();
        UserDefaults::setString("current_network_type", "wifi");
    }

    // A new session for the user, stored as a login would store it, and the user's record.
    void signIn()
    {
        const QString sid = sandbox.server().openSession(user.id);
        SessionCookie::captureFromLoginReply(("JSESSIONID=" + sid + "; Path=/KorvexLumeno").toLatin1());
        KorBusinessContext::writeUserRecord(sandbox.server().user(user.id)->toRecord());
        KorBusinessContext::sharedInstance().loadUserDic();
        DataUtil::wrtiteInteger(Clock::currentSecsSinceEpoch(), "session_last_date");
    }

    // The tab shell as the application builds it, on the given tab.
    MyTabBarViewController *openShell(int tab = kEarnTab)
    {
        app = std::make_unique<KorAppDelegate>();
        QList<MyTabBarViewController::TabImages> images;
        for (const char *name : {"home", "exchange", "role", "aboutme", "more"}) {
            const QPixmap normal = Images::image(QStringLiteral("icon_%1_on.png").arg(QLatin1String(name)));
            const QPixmap chosen = Images::image(QStringLiteral("icon_%1_over.png").arg(QLatin1String(name)));
            images.append({{"Default", normal}, {"Highlighted", chosen}, {"Seleted", chosen}});
        }
        app->tabBarViewController = new MyTabBarViewController(QRect(), images,
            {"KorHomePageViewController", "KorExchangeMainViewController", "KorZhuanViewController",
                "KorMineHomePageViewController", "KorOtherViewController"});
        app->tabBarViewController->setCurrentIndex(tab);
        app->window = new Window;
        app->rootViewController = new NavigationController;
        app->window->setRootWidget(app->rootViewController->view());
        app->rootViewController->pushViewController(app->tabBarViewController, false);
        UiTest::showWindow(app->window);
        return app->tabBarViewController;
    }

    void closeShell() { app.reset(); }

    // A relaunch: the process's memory is gone, what it stored stays.
    void relaunch()
    {
        closeShell();
        Singletons::resetAll();
        configure();
        openShell();
    }

    MyTabBarViewController *shell() const { return app ? app->tabBarViewController.data() : nullptr; }
    NavigationController *earnStack() const { return shell() ? shell()->views().value("2") : nullptr; }
    KorZhuanViewController *earnTab() const
    {
        return earnStack() ? qobject_cast<KorZhuanViewController *>(earnStack()->rootViewController()) : nullptr;
    }

    // The channel screen as the home tab opens it: the handover strings, then a push.
    KorQuDao2ViewController *openChannel(const QString &wallId, const QString &name = "渠道", int index = -1)
    {
        DataUtil::wrtiteString(wallId, "taskId");
        DataUtil::wrtiteString(name, "taskName");
        if (index >= 0)
            DataUtil::wrtiteInteger(index, "currentIndex");
        auto *screen = new KorQuDao2ViewController;
        earnStack()->pushViewController(screen, false);
        return screen;
    }
    // Leaves the channel screen and comes back to it (a wall closing over it).
    void reappear(KorQuDao2ViewController *screen)
    {
        screen->beginAppearanceTransition(false, false);
        screen->endAppearanceTransition();
        screen->beginAppearanceTransition(true, false);
        screen->endAppearanceTransition();
    }
    void back()
    {
        earnStack()->popViewController(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QJsonObject storedUser() const { return KorBusinessContext::readUserRecord(); }
    qint64 storedAvailable() const { return JsonValue::intValue(storedUser().value("available_points_count")); }
    qint64 storedTasks() const { return JsonValue::intValue(storedUser().value("tasks_count")); }
    qint64 serverAvailable() const { return sandbox.availablePoints(user.id).value_or(-1); }

    // Presses the top alert's button after checking its texts.
    static bool takeAlert(const QString &title, const QString &message)
    {
        Alert *a = Alert::topAlert();
        if (!a) {
            qWarning("no alert");
            return false;
        }
        if (a->title() != title || a->message() != message) {
            qWarning() << "alert" << a->title() << a->message();
            return false;
        }
        a->press(0);
        return true;
    }

    TestEnv env;
    SandboxFixture sandbox;
    Sandbox::User user;
    std::unique_ptr<KorAppDelegate> app;
};
