#pragma once

// How a screen test starts
// ------------------------
// SignedInWorld is a user of the in-process sandbox signed in the way the phone does it: a
// record left by an earlier run ("kUser.json"), the application launched over it, the loading
// screen logging in and handing over to the tab shell that KorAppDelegate built. Every case
// gets a fresh home, device folder and server; a test class derived from SignedInTest
// (SignedInTest.h) starts one in init() and ends it in cleanup() (a failed start skips the case):
//
//     class TestX : public SignedInTest { ... };
//
//     void TestX::something()
//     {
//         m_world->sandbox().script("some/endpoint", ScriptedReply::json(...)); // what the server says
//         auto *screen = m_world->showTab<KorSomeTab>(2);                      // a tap on the tab bar
//         QVERIFY(UiTest::tap(UiTest::find(screen, "someButton")));
//         QTRY_COMPARE(m_world->sent("some/endpoint").size(), 1);             // what was sent
//         QVERIFY(SignedInWorld::takeAlert("提示", "..."));                  // what is shown
//         QCOMPARE(m_world->storedNumber("available_points_count"), 300);     // what is stored
//     }
//
// start() returns once the tabs are on top and every launch request is answered, with the
// request log emptied: what a case finds there, its own steps sent. State a screen reads when
// it is built (stored lists, stamps, flags) is arranged after start() and before showTab().
// The test binary is declared with lumeno_add_screen_test() (tests/support/CMakeLists.txt),
// which links the application's own screens the launch needs. QTRY_* and Wait::until look at
// their condition again as soon as an event came (Wait.h).

#include "LaunchedApp.h"
#include "UiTest.h"

#include "sandbox/Server.h"

#include <QJsonObject>
#include <QStringList>

class Alert;
class MyTabBarViewController;

class SignedInWorld
{
public:
    static inline const QString kMobile = QStringLiteral("13800000001");
    static inline const QString kPassword = QStringLiteral("secret");

    // A member signs in with kMobile and kPassword; a visitor (no mobile number, bound to the
    // device) with the device's identifiers.
    enum class Account { Member, Visitor };

    // Creates the user in the sandbox and stores its record as an earlier run left it.
    explicit SignedInWorld(Account account = Account::Member);

    // Launches the application and waits until the stored user is signed in and the tabs are
    // on top, nothing in flight and no alert open; then empties the request log. False, with
    // a warning saying what was missing, when that does not come.
    bool start();
    // The application ends and starts again in the same home (its memory gone, what it stored
    // kept), and signs in again as start() does: the same user, with whatever login its stored
    // record now calls for.
    bool relaunch();
    // The same relaunch, without waiting: for a launch that may end elsewhere than the tabs.
    // `settings` runs just before the launch (LaunchedApp::relaunch).
    void relaunchOnly(const std::function<void()> &settings = {});

    TestEnv &env() { return m_app.env(); }
    SandboxFixture &sandbox() { return m_app.sandbox(); }
    const Sandbox::User &user() const { return m_user; }
    KorAppDelegate *app() const { return m_app.app(); }
    QWidget *window() const { return m_app.window(); }
    NavigationController *root() const { return m_app.root(); }
    MyTabBarViewController *tabs() const { return m_app.tabs(); }

    // Taps tab n's button on the bar (unless tab n is shown already) and returns the screen
    // then on top of everything.
    ViewController *showTab(int n);
    template<typename T>
    T *showTab(int n)
    {
        return qobject_cast<T *>(showTab(n));
    }
    // Tab n's navigation controller and its root screen (nullptr before the tab was shown).
    NavigationController *tabStack(int n) const;
    template<typename T>
    T *tabRoot(int n) const
    {
        return qobject_cast<T *>(tabRootScreen(n));
    }
    ViewController *visibleScreen() const;
    // Leaves the shown tab's top screen as its back button does, without the slide; the
    // screen is deleted before this returns.
    void back();

    // What was sent: the requests to one endpoint since start(), oldest first.
    QList<Sandbox::RecordedRequest> sent(const QString &endpoint) { return sandbox().requestsTo(endpoint); }
    // Waits until more than `before` requests went to the endpoint and nothing is in flight.
    bool answeredAfter(const QString &endpoint, qsizetype before);

    // What is shown: the open alerts as "title | message", oldest first.
    static QStringList alertTexts();
    // Presses the top alert's first button after checking its texts; false with a warning
    // when there is no alert or its texts differ.
    static bool takeAlert(const QString &title, const QString &message);

    // What is stored: the user record ("kUser.json") and one of its numbers.
    QJsonObject storedUser() const;
    qint64 storedNumber(const QString &field) const;
    qint64 storedAvailable() const { return storedNumber(QStringLiteral("available_points_count")); }
    // The user's points as the server books them (-1 when the server knows no such user).
    qint64 serverAvailable();

private:
    bool signedInAtTabs(const char *step);
    ViewController *tabRootScreen(int n) const;

    LaunchedApp m_app;
    Sandbox::User m_user;
};
