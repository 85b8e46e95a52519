/*
 * Starts the application in-process for tests: the constructor makes a fresh environment and
 * sandbox, pins the sandbox clock and points the process at it. launch() runs the delegate's
 * launch, and relaunch() tears it down and resets every singleton before launching again. The
 * accessors reach screens through the QPointer, so each returns null once the delegate is gone.
 */
#include "LaunchedApp.h"

#include "UiTest.h"

#include "platform/Reachability.h"
#include "platform/Singletons.h"
#include "platform/Terminator.h"
#include "platform/UrlOpener.h"
#include "platform/Window.h"
#include "store/AppConfig.h"
#include "store/KorBusinessContext.h"
#include "ui/MyTabBarViewController.h"

#include <QJsonDocument>
#include <QTest>

LaunchedApp::LaunchedApp()
{
    m_env = std::make_unique<TestEnv>();
    m_sandbox = std::make_unique<SandboxFixture>();
    m_sandbox->setNowMSecs(TestEnv::kStartMSecs);
    configure();
}

void LaunchedApp::configure()
{
    AppConfig::instance().serverRoot = m_sandbox->serverRoot();
    // Ending the process and opening URLs go to handlers that do nothing.
    Terminator::setHandler([](int) {});
    UrlOpener::setHandler([](const QUrl &) {});
    Reachability::internet().forceStatus(Reachability::Status::ViaWiFi);
}

LaunchedApp::~LaunchedApp()
{
    // The QPointer is null if the delegate was already destroyed, and deleting null does nothing.
    // It goes first, before the handlers and sandbox it may still use.
    delete m_app.data();
    Terminator::setHandler({});
    UrlOpener::setHandler({});
    m_sandbox.reset();
    m_env.reset();
}

void LaunchedApp::launch()
{
    m_app = new KorAppDelegate;
    m_app->applicationDidFinishLaunching();
    // QVERIFY returns from launch() on failure, so a window that never shows fails the test.
    if (m_app->window)
        QVERIFY(QTest::qWaitForWindowExposed(m_app->window->window()));
}

void LaunchedApp::relaunch(const std::function<void()> &settings)
{
    delete m_app.data();
    // Pending events run first, then deleteLater() deletions are forced, so the old screens are
    // gone before the singletons reset.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The process's memory goes with it; what it stored stays.
    Singletons::resetAll();
    configure();
    if (settings)
        settings();
    launch();
}

QWidget *LaunchedApp::window() const { return m_app ? m_app->window.data() : nullptr; }

NavigationController *LaunchedApp::root() const { return m_app ? m_app->rootViewController.data() : nullptr; }

MyTabBarViewController *LaunchedApp::tabs() const { return m_app ? m_app->tabBarViewController.data() : nullptr; }

ViewController *LaunchedApp::top() const { return root() ? root()->topViewController() : nullptr; }

QString LaunchedApp::topName() const
{
    ViewController *screen = top();
    return screen ? QString::fromLatin1(screen->metaObject()->className()) : QString();
}

bool LaunchedApp::settled() const { return root() && !root()->isTransitioning(); }

void LaunchedApp::storeUser(const QByteArray &json)
{
    KorBusinessContext::writeUserRecord(QJsonDocument::fromJson(json).object());
}
