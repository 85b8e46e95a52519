#pragma once

#include "SandboxFixture.h"
#include "TestEnv.h"
#include "Wait.h"

#include "app/KorAppDelegate.h"
#include "platform/NavigationController.h"

#include <QPointer>
#include <functional>
#include <memory>

class MyTabBarViewController;

// The application started in-process the way the phone starts it (the application delegate's
// launch), against the sandbox, in a fresh home. Ending the process and opening addresses
// outside the app are recorded instead of done.
class LaunchedApp
{
public:
    LaunchedApp();
    ~LaunchedApp();

    TestEnv &env() { return *m_env; }
    SandboxFixture &sandbox() { return *m_sandbox; }

    // Runs the launch sequence and shows the window.
    void launch();
    // Ends the running application (its window, its screens and every process-wide object)
    // and launches it again in the same home and device folder; `settings`, when given, runs
    // just before the launch, as a settings file would.
    void relaunch(const std::function<void()> &settings = {});
    KorAppDelegate *app() const { return m_app.data(); }
    QWidget *window() const;
    NavigationController *root() const;
    MyTabBarViewController *tabs() const;
    ViewController *top() const;
    // The class name of the root controller's top screen ("" when there is none).
    QString topName() const;
    // The root controller is not sliding.
    bool settled() const;

    // Writes "kUser.json" as a previous run left it.
    void storeUser(const QByteArray &json);

private:
    // What the process is started with: the sandbox as its server, and the phone's answers.
    void configure();

    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<SandboxFixture> m_sandbox;
    QPointer<KorAppDelegate> m_app;
};
