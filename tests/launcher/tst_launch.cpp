#include "LaunchedBinary.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QtTest>

// A launch of the binary stops where the case has seen enough: a tour until the screen it
// looks at, or the moment the launch has settled.
class TestLaunch : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_bin = std::make_unique<LaunchedBinary>(); }
    void cleanup() { m_bin.reset(); }

    void firstLaunch();
    void relaunchKeepsFirstImei();
    void storedVisitorLogsInToTheTabs();
    void windowedLaunchRunsOnce_data();
    void windowedLaunchRunsOnce();

private:
    LaunchedBinary &bin() { return *m_bin; }
    SandboxFixture &sandbox() { return m_bin->sandbox(); }
    std::unique_ptr<LaunchedBinary> m_bin;
};

void TestLaunch::firstLaunch()
{
    QCOMPARE(bin().tour(), 0);
    const QString idfa = bin().deviceFile("advertising-identifier");
    const QString shared = bin().deviceFile("shared-device-identifier");
    QVERIFY(!idfa.isEmpty() && !shared.isEmpty());
    QCOMPARE(bin().pref("imei"), idfa);
    QCOMPARE(bin().pref("imsi"), shared);
    QCOMPARE(bin().keychain().value("imsi").toString(), shared);
    QCOMPARE(bin().keychain().value("check_imei").toString(), idfa);
    QCOMPARE(bin().keychain().value("tmp_idfa_count").toString(), QString("1"));
    QCOMPARE(sandbox().requestsTo("iosVersion").value(0).rawTarget, QByteArray("/KorvexLumeno/api/v1/iosVersion?"));
    QCOMPARE(sandbox().requestsTo("tasks/ios").value(0).rawTarget, QByteArray("/KorvexLumeno/api/v1/tasks/ios?"));
    QVERIFY(sandbox().requestsTo("users/ios/login").isEmpty());
    QVERIFY(sandbox().requestsTo("users/ios/visitorLogin").isEmpty());
    const QStringList shots = bin().shots();
    QVERIFY2(shots.value(0).endsWith("-KorLoadingViewController.png"), qPrintable(shots.join(' ') + bin().output()));
    QVERIFY2(shots.last().endsWith("-KorUIGuideViewController-page1.png"), qPrintable(shots.join(' ')));
    // The shared identifier ties the logs to the device: its start at most is logged.
    QVERIFY2(!bin().output().contains(shared), qPrintable(bin().output()));
    QVERIFY2(bin().output().contains("imsi=" + shared.left(8)), qPrintable(bin().output()));
}

void TestLaunch::relaunchKeepsFirstImei()
{
    QCOMPARE(bin().tour(), 0);
    const QString first = bin().deviceFile("advertising-identifier");
    QFile::remove(bin().path("device/advertising-identifier")); // the user reset the identifier
    // The guide has been seen: the second launch settles on the login screen.
    QCOMPARE(bin().launchUntilReady(), 0);
    QVERIFY2(bin().output().contains("ready: KorLoginViewController, 0 alerts"), qPrintable(bin().output()));
    const QString second = bin().deviceFile("advertising-identifier");
    QVERIFY(second != first);
    QCOMPARE(bin().pref("imei"), first);
    QCOMPARE(bin().keychain().value("check_imei").toString(), first);
    QCOMPARE(bin().keychain().value("tmp_idfa_count").toString(), QString("1"));
    QCOMPARE(sandbox().requestsTo("tasks/ios").size(), 2); // fetched on every launch

    // A run killed mid-write leaves a temporary file; the next launch clears it once it is old.
    QStringList leftovers;
    for (const char *name : {"app/Documents/kUser.json.tmp-5a", "app/Library/Preferences/com.korvex.lumeno.ini.tmp-0z",
                             "device/keychain.json.tmp-q1"}) {
        QFile file(bin().path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-600), QFileDevice::FileModificationTime));
        leftovers.append(file.fileName());
    }
    QCOMPARE(bin().launchUntilReady(), 0);
    for (const QString &file : std::as_const(leftovers))
        QVERIFY2(!QFile::exists(file), qPrintable(file));
}

void TestLaunch::storedVisitorLogsInToTheTabs()
{
    // A first run registers the visitor through the server, as the app would have.
    QCOMPARE(bin().tour(), 0);
    const QString imei = bin().pref("imei");
    bin().writeFile("app/Documents/kUser.json", R"({"id":"1","mobile":"","password":"","exchanged_count":0})");
    sandbox().clearRequests();
    QCOMPARE(bin().tour("MyTabBarViewController"), 0);
    const auto reqs = sandbox().requestsTo("users/ios/visitorLogin");
    QCOMPARE(reqs.size(), 1);
    QCOMPARE(reqs[0].method, QString("POST"));
    QCOMPARE(reqs[0].paramNames(), QStringList({"users[phoneModel]", "users[imei]", "users[imsi]", "net", "sign",
                                                "token", "users[referer]"}));
    QCOMPARE(reqs[0].param("users[imei]"), std::optional<QString>(imei));
    QVERIFY(!reqs[0].hasHeader("Cookie"));
    // The reply became the record and its session cookie was kept.
    QFile user(bin().path("app/Documents/kUser.json"));
    QVERIFY(user.open(QIODevice::ReadOnly));
    const QJsonObject record = QJsonDocument::fromJson(user.readAll()).object();
    QVERIFY(!record.value("id").toString().isEmpty());
    QFile cookie(bin().path("app/Documents/kCookie.json"));
    QVERIFY(cookie.open(QIODevice::ReadOnly));
    QVERIFY(!QJsonDocument::fromJson(cookie.readAll()).object().value("JSESSIONID").toString().isEmpty());
    // A new visitor has exchanged nothing: the tabs open on the exchange tab.
    QVERIFY2(bin().shots().value(1).startsWith("02-tab1-"), qPrintable(bin().shots().join(' ') + bin().output()));
}

// The launch as ./run does it: the phone's window inside the desktop frame. The window is
// shown once, so the loading screen appears once: one version check, one task list, at most
// one login, and the screen that follows is the one the stored record leads to.
void TestLaunch::windowedLaunchRunsOnce_data()
{
    QTest::addColumn<QString>("record");  // "member", "visitor" or none
    QTest::addColumn<QString>("offered"); // the version the service offers
    QTest::addColumn<QString>("login");   // the login endpoint used, if any
    QTest::addColumn<QString>("ready");   // where the launch settled
    QTest::newRow("first run opens the guide") << ""
                                               << "1.0"
                                               << ""
                                               << "KorUIGuideViewController, 0 alerts";
    QTest::newRow("one update alert") << ""
                                      << "9.9"
                                      << ""
                                      << "KorLoadingViewController, 1 alerts";
    QTest::newRow("stored visitor") << "visitor"
                                    << "1.0"
                                    << "users/ios/visitorLogin"
                                    << "MyTabBarViewController, 0 alerts";
    QTest::newRow("stored member stays signed in") << "member"
                                                   << "1.0"
                                                   << "users/ios/login"
                                                   << "MyTabBarViewController, 0 alerts";
}

void TestLaunch::windowedLaunchRunsOnce()
{
    QFETCH(QString, record);
    QFETCH(QString, offered);
    QFETCH(QString, login);
    QFETCH(QString, ready);
    sandbox().setVersion(offered);
    if (record == "visitor") {
        bin().writeFile("app/Documents/kUser.json", R"({"id":"1","mobile":"","password":"","exchanged_count":0})");
    } else if (record == "member") {
        const auto user = sandbox().createUser("13800000001", "secret");
        QVERIFY(user);
        bin().writeFile("app/Documents/kUser.json", QJsonDocument(user->toRecord()).toJson());
    }
    QCOMPARE(bin().launchUntilReady({"--desktop-frame"}), 0);
    QVERIFY2(bin().output().contains("ready: " + ready), qPrintable(bin().output()));
    QCOMPARE(sandbox().requestsTo("iosVersion").size(), 1);
    QCOMPARE(sandbox().requestsTo("tasks/ios").size(), 1);
    for (const QString endpoint : {"users/ios/login", "users/ios/visitorLogin"})
        QCOMPARE(sandbox().requestsTo(endpoint).size(), endpoint == login ? 1 : 0);
}

QTEST_GUILESS_MAIN(TestLaunch)
#include "tst_launch.moc"
