/*
 * Sets up a signed-in user for a screen test. The constructor creates the user in the sandbox and
 * writes its record where the application reads it. start() and relaunch() launch the application
 * and then wait until signedInAtTabs accepts the result. The navigation helpers read the tab shell
 * owned by the launched app, while the alert and stored-record helpers read global application
 * state. On success, signedInAtTabs empties the sandbox's request log, so later sent() calls see
 * only the case's own requests.
 */
#include "SignedInWorld.h"

#include "net/HttpUtil.h"
#include "platform/Alert.h"
#include "platform/Button.h"
#include "platform/ScreenFactory.h"
#include "store/JsonValue.h"
#include "store/KorBusinessContext.h"
#include "store/KorConfigDeviceInfo.h"
#include "ui/MyTabBarViewController.h"

#include <QTest>

namespace {
// Generous: a launch takes a few local round trips, but a loaded machine may be slow.
constexpr int kSignInTimeoutMs = 20000;
} // namespace

SignedInWorld::SignedInWorld(Account account)
{
    const QString device = KorConfigDeviceInfo::getDeviceID();
    const auto user = account == Account::Member ? sandbox().createUser(kMobile, kPassword, device)
                                                 : sandbox().server().createVisitor(device);
    // When the sandbox gives no user, m_user keeps an empty id, and start() later fails with a
    // warning instead of the constructor aborting.
    if (!user)
        return;
    m_user = *user;
    KorBusinessContext::writeUserRecord(user->toRecord());
}

bool SignedInWorld::start()
{
    if (m_user.id.isEmpty()) {
        qWarning("the sandbox did not create the user");
        return false;
    }
    // The launch needs the loading screen registered in ScreenFactory; without it, sign-in never
    // reaches the tabs.
    if (!ScreenFactory::contains(QStringLiteral("KorLoadingViewController"))) {
        qWarning("no loading screen to sign in: declare the test with lumeno_add_screen_test()");
        return false;
    }
    m_app.launch();
    return signedInAtTabs("launch");
}

bool SignedInWorld::relaunch()
{
    relaunchOnly();
    return signedInAtTabs("relaunch");
}

void SignedInWorld::relaunchOnly(const std::function<void()> &settings)
{
    // The log is emptied before relaunching, so the one-login count in signedInAtTabs covers this
    // launch only.
    sandbox().clearRequests();
    m_app.relaunch(settings);
}

bool SignedInWorld::signedInAtTabs(const char *step)
{
    // All three conditions must hold at once: the tab shell on top, the app settled, and no HTTP
    // request in flight. They are polled until the 20-second limit.
    const bool atTabs = Wait::until(
        [this] {
            return m_app.topName() == QLatin1String("MyTabBarViewController") && m_app.settled()
                   && HttpUtil::inFlightCount() == 0;
        },
        kSignInTimeoutMs);
    if (!atTabs) {
        qWarning("%s: no tabs on top (top: %s, %d requests in flight, alerts: %s)", step, qPrintable(m_app.topName()),
                 HttpUtil::inFlightCount(), qPrintable(alertTexts().join(u"; ")));
        return false;
    }
    if (!Alert::visibleAlerts().isEmpty()) {
        qWarning("%s: alerts over the tabs: %s", step, qPrintable(alertTexts().join(u"; ")));
        return false;
    }
    // Member and visitor logins are counted together and must total exactly one. For example, a
    // member login plus a visitor login gives 2 and fails. The stored record's id must also equal
    // the sandbox user's id.
    const qsizetype logins = sandbox().requestsTo(QStringLiteral("users/ios/login")).size()
                             + sandbox().requestsTo(QStringLiteral("users/ios/visitorLogin")).size();
    if (logins != 1 || JsonValue::textOr(storedUser().value(QStringLiteral("id"))) != m_user.id) {
        qWarning("%s: the stored user did not sign in", step);
        return false;
    }
    sandbox().clearRequests();
    return true;
}

ViewController *SignedInWorld::showTab(int n)
{
    MyTabBarViewController *shell = tabs();
    if (!shell)
        return nullptr;
    // Taps only when tab n is not the current tab or its stack does not exist yet, since tabStack
    // gives nullptr before a tab is first shown.
    if (shell->currentIndex() != n || !tabStack(n)) {
        if (!UiTest::tap(shell->buttons().value(n)))
            return nullptr;
    }
    return visibleScreen();
}

NavigationController *SignedInWorld::tabStack(int n) const
{
    // Stacks are keyed by the tab index as a string, so tab 2 is looked up under "2"; value()
    // gives nullptr for an unknown key.
    return tabs() ? tabs()->views().value(QString::number(n)) : nullptr;
}

ViewController *SignedInWorld::tabRootScreen(int n) const
{
    NavigationController *stack = tabStack(n);
    return stack ? stack->rootViewController() : nullptr;
}

ViewController *SignedInWorld::visibleScreen() const { return UiTest::visibleScreen(root()); }

void SignedInWorld::back()
{
    if (NavigationController *stack = tabs() ? tabStack(tabs()->currentIndex()) : nullptr)
        stack->popViewController(false);
    // Delivers pending deleteLater calls now, so a popped screen queued for deletion is destroyed
    // before back returns.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QStringList SignedInWorld::alertTexts()
{
    QStringList texts;
    const auto alerts = Alert::visibleAlerts();
    for (const Alert *a : alerts)
        texts << a->title() + QStringLiteral(" | ") + a->message();
    return texts;
}

bool SignedInWorld::takeAlert(const QString &title, const QString &message)
{
    Alert *a = Alert::topAlert();
    if (!a) {
        qWarning("no alert");
        return false;
    }
    if (a->title() != title || a->message() != message) {
        qWarning("alert: %s | %s", qPrintable(a->title()), qPrintable(a->message()));
        return false;
    }
    a->press(0);
    return true;
}

QJsonObject SignedInWorld::storedUser() const { return KorBusinessContext::readUserRecord(); }

qint64 SignedInWorld::storedNumber(const QString &field) const
{
    return JsonValue::intValue(storedUser().value(field));
}

// A user unknown to the sandbox makes availablePoints return nullopt, which becomes -1 here.
qint64 SignedInWorld::serverAvailable() { return sandbox().availablePoints(m_user.id).value_or(-1); }

bool SignedInWorld::answeredAfter(const QString &endpoint, qsizetype before)
{
    // Compares the endpoint's request count with the caller's earlier snapshot; for example,
    // before = 2 waits for a third request. It also requires nothing in flight, and uses
    // Wait::until's default 5-second limit.
    return Wait::until([&] { return sent(endpoint).size() > before && HttpUtil::inFlightCount() == 0; });
}
