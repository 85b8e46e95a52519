/*
 * Exercises the network watcher that KorNetworkCheck::sharedInstance().listening() starts. Each
 * reachability change is stored under "current_network_type" in user defaults. A loss of the
 * network raises one alert, whose button asks the terminator for exit status 0. Statuses are
 * pushed through Reachability::internet().forceStatus and checked right after, and the test env's
 * clock is stepped to cross the five-second limit on alerts. init puts in a terminator handler
 * that does nothing, so pressing the alert only records the status; cleanup clears it before the
 * env goes.
 */
#include "TestEnv.h"

#include "net/KorNetworkCheck.h"
#include "platform/Alert.h"
#include "platform/Clock.h"
#include "platform/NotificationCenter.h"
#include "platform/Reachability.h"
#include "platform/Terminator.h"
#include "platform/UserDefaults.h"
#include "platform/Window.h"

#include <QtTest>

using Status = Reachability::Status;

class TestNetworkCheck : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_env = std::make_unique<TestEnv>();
        // Without this no-op handler, pressing the alert's button would end the test run.
        Terminator::setHandler([](int) {});
    }
    void cleanup()
    {
        Terminator::setHandler({});
        m_env.reset();
    }

    void storesTheKind_data();
    void storesTheKind();
    void startingOfflineAlertsAtOnceAndConfirmingEnds();
    void atMostOneAlertIn5Seconds();
    void backgroundStopsWatching();
    void alertAtLaunchShowsInTheWindow();

private:
    static void set(Status s) { Reachability::internet().forceStatus(s); }
    static QString type() { return UserDefaults::string("current_network_type").value_or("<none>"); }
    std::unique_ptr<TestEnv> m_env;
};

void TestNetworkCheck::storesTheKind_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("alerts");
    QTest::newRow("wifi") << int(Status::ViaWiFi) << "wifi" << 0;
    QTest::newRow("mobile") << int(Status::ViaWWAN) << "gprs" << 0;
    QTest::newRow("none") << int(Status::NotReachable) << "" << 1;
}

void TestNetworkCheck::storesTheKind()
{
    QFETCH(int, status);
    QFETCH(QString, stored);
    QFETCH(int, alerts);
    KorNetworkCheck::sharedInstance().listening();
    // Before any status is forced, the watcher stores "wifi".
    QCOMPARE(type(), QString("wifi")); // no information counts as reachable
    set(Status::ViaWiFi);
    set(static_cast<Status>(status));
    QCOMPARE(type(), stored);
    QVERIFY(UserDefaults::flag("isListeningNetwork"));
    QCOMPARE(Alert::visibleAlerts().size(), alerts);
}

void TestNetworkCheck::startingOfflineAlertsAtOnceAndConfirmingEnds()
{
    set(Status::NotReachable);
    KorNetworkCheck::sharedInstance().listening();
    QCOMPARE(type(), QString(""));
    QCOMPARE(Alert::visibleAlerts().size(), 1);
    Alert *alert = Alert::topAlert();
    QCOMPARE(alert->title(), QString("提示信息"));
    QCOMPARE(alert->message(), QString("网络连接失败,请联网后重试。"));
    QCOMPARE(alert->buttons(), QStringList{"确定"});
    QVERIFY(!Terminator::lastRequestedStatus());
    alert->press(0);
    QCOMPARE(Terminator::lastRequestedStatus(), std::optional<int>(0));
}

void TestNetworkCheck::atMostOneAlertIn5Seconds()
{
    KorNetworkCheck::sharedInstance().listening();
    set(Status::NotReachable);
    QCOMPARE(Alert::visibleAlerts().size(), 1);
    Alert::topAlert()->press(0); // confirmed; the test's terminator ends nothing
    // The first alert came at 0 s; at 3 s a new loss falls inside the five seconds and shows
    // nothing; at 6 s, six seconds after the first, the next loss alerts again.
    m_env->clock().advanceSecs(3);
    set(Status::ViaWiFi);
    set(Status::NotReachable);
    QVERIFY(Alert::visibleAlerts().isEmpty());
    m_env->clock().advanceSecs(3);
    set(Status::ViaWWAN);
    set(Status::NotReachable);
    QCOMPARE(Alert::visibleAlerts().size(), 1);
    // Lost again later while that alert is still open: it stays the only one.
    Alert *open = Alert::topAlert();
    // At 12 s the limit has passed, but the still-open alert is not joined by a second.
    m_env->clock().advanceSecs(6);
    set(Status::ViaWiFi);
    set(Status::NotReachable);
    QCOMPARE(Alert::visibleAlerts(), QList<Alert *>{open});
}

void TestNetworkCheck::backgroundStopsWatching()
{
    KorNetworkCheck::sharedInstance().listening();
    NotificationCenter::post(NotificationCenter::DidEnterBackground);
    set(Status::NotReachable);
    // In the background a loss neither changes the stored kind nor alerts.
    QCOMPARE(type(), QString("wifi"));
    QVERIFY(Alert::visibleAlerts().isEmpty());
    NotificationCenter::post(NotificationCenter::DidBecomeActive);
    QVERIFY(Alert::visibleAlerts().isEmpty()); // no evaluation on resuming
    set(Status::NotReachable);
    QCOMPARE(type(), QString(""));
    QCOMPARE(Alert::visibleAlerts().size(), 1);
}

// The watcher starts before the window exists; its alert must still reach the screen.
void TestNetworkCheck::alertAtLaunchShowsInTheWindow()
{
    set(Status::NotReachable);
    KorNetworkCheck::sharedInstance().listening();
    Window window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Alert *alert = Alert::topAlert();
    QVERIFY(alert);
    // The alert raised before the window existed is parented to the window once it is shown.
    QCOMPARE(alert->parentWidget(), &window);
    QVERIFY(alert->isVisible());
}

QTEST_MAIN(TestNetworkCheck)
#include "tst_networkcheck.moc"
