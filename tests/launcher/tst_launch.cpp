#include "SandboxFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// The lumeno binary itself, started offscreen against the in-process sandbox. Its tour mode
// writes a screenshot named after every screen it reaches and stops at the first screen it
// has no step for, which tells the test what the application showed.
class TestLaunch : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void firstLaunch();
    void relaunchKeepsFirstImei();
    void storedVisitorLogsInToTheTabs();
    void tourWalksTheMainRoad();
    void windowedLaunchRunsOnce_data();
    void windowedLaunchRunsOnce();
    void refusesWhatItCannotUse_data();
    void refusesWhatItCannotUse();
    void acceptsAGoodSettingsFile();

private:
    int launch(const QString &until = "KorUIGuideViewController");
    int run(const QStringList &args);
    void writeFile(const QString &name, const QByteArray &bytes);
    QStringList shots() const { return QDir(m_dir->filePath("tour")).entryList({"*.png"}, QDir::Files, QDir::Name); }
    QString deviceFile(const QString &name) const;
    QJsonObject keychain() const;
    QString pref(const QString &key) const;

    std::unique_ptr<SandboxFixture> m_sandbox;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_output;
};

void TestLaunch::init()
{
    m_sandbox = std::make_unique<SandboxFixture>();
    m_dir = std::make_unique<QTemporaryDir>();
}

void TestLaunch::cleanup()
{
    m_dir.reset();
    m_sandbox.reset();
}

int TestLaunch::launch(const QString &until)
{
    QStringList args{"--server-root", m_sandbox->serverRoot(), "--home", m_dir->filePath("app"), "--device-dir",
                     m_dir->filePath("device"), "--tour", m_dir->filePath("tour")};
    if (!until.isEmpty())
        args << "--tour-until" << until;
    return run(args);
}

int TestLaunch::run(const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(LUMENO_BINARY, args);
    if (!p.waitForFinished(90000))
        p.kill();
    m_output = QString::fromUtf8(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

void TestLaunch::writeFile(const QString &name, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(m_dir->filePath(name)).path());
    QFile f(m_dir->filePath(name));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QString TestLaunch::deviceFile(const QString &name) const
{
    QFile f(m_dir->filePath("device/" + name));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).trimmed() : QString();
}

QJsonObject TestLaunch::keychain() const
{
    QFile f(m_dir->filePath("device/keychain.json"));
    return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object().value("Lumeno").toObject()
                                       : QJsonObject();
}

QString TestLaunch::pref(const QString &key) const
{
    return QSettings(m_dir->filePath("app/Library/Preferences/com.korvex.lumeno.ini"), QSettings::IniFormat)
        .value(key)
        .toString();
}

void TestLaunch::firstLaunch()
{
    QCOMPARE(launch(), 0);
    const QString idfa = deviceFile("advertising-identifier");
    const QString shared = deviceFile("shared-device-identifier");
    QVERIFY(!idfa.isEmpty() && !shared.isEmpty());
    QCOMPARE(pref("imei"), idfa);
    QCOMPARE(pref("imsi"), shared);
    QCOMPARE(keychain().value("imsi").toString(), shared);
    QCOMPARE(keychain().value("check_imei").toString(), idfa);
    QCOMPARE(keychain().value("tmp_idfa_count").toString(), QString("1"));
    QCOMPARE(m_sandbox->requestsTo("iosVersion").value(0).rawTarget, QByteArray("/KorvexLumeno/api/v1/iosVersion?"));
    QCOMPARE(m_sandbox->requestsTo("tasks/ios").value(0).rawTarget, QByteArray("/KorvexLumeno/api/v1/tasks/ios?"));
    QVERIFY(m_sandbox->requestsTo("users/ios/login").isEmpty());
    QVERIFY(m_sandbox->requestsTo("users/ios/visitorLogin").isEmpty());
    QVERIFY2(shots().value(0).endsWith("-KorLoadingViewController.png"), qPrintable(shots().join(' ') + m_output));
    QVERIFY2(shots().last().endsWith("-KorUIGuideViewController-page1.png"), qPrintable(shots().join(' ')));
    // The shared identifier ties the logs to the device: its start at most is logged.
    QVERIFY2(!m_output.contains(shared), qPrintable(m_output));
    QVERIFY2(m_output.contains("imsi=" + shared.left(8)), qPrintable(m_output));
}

void TestLaunch::relaunchKeepsFirstImei()
{
    QCOMPARE(launch(), 0);
    const QString first = deviceFile("advertising-identifier");
    QFile::remove(m_dir->filePath("device/advertising-identifier")); // the user reset the identifier
    QCOMPARE(launch(), 0);
    const QString second = deviceFile("advertising-identifier");
    QVERIFY(second != first);
    QCOMPARE(pref("imei"), first);
    QCOMPARE(keychain().value("check_imei").toString(), first);
    QCOMPARE(keychain().value("tmp_idfa_count").toString(), QString("1"));
    QCOMPARE(m_sandbox->requestsTo("tasks/ios").size(), 2); // fetched on every launch
}

void TestLaunch::storedVisitorLogsInToTheTabs()
{
    // A first run registers the visitor through the server, as the app would have.
    QCOMPARE(launch(), 0);
    const QString imei = pref("imei");
    QDir().mkpath(m_dir->filePath("app/Documents"));
    {
        QFile f(m_dir->filePath("app/Documents/kUser.json"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(R"({"id":"1","mobile":"","password":"","exchanged_count":0})");
    }
    m_sandbox->clearRequests();
    QCOMPARE(launch("MyTabBarViewController"), 0);
    const auto reqs = m_sandbox->requestsTo("users/ios/visitorLogin");
    QCOMPARE(reqs.size(), 1);
    QCOMPARE(reqs[0].method, QString("POST"));
    QCOMPARE(reqs[0].paramNames(), QStringList({"users[phoneModel]", "users[imei]", "users[imsi]", "net", "sign",
                                                 "token", "users[referer]"}));
    QCOMPARE(reqs[0].param("users[imei]"), std::optional<QString>(imei));
    QVERIFY(!reqs[0].hasHeader("Cookie"));
    // The reply became the record and its session cookie was kept.
    QFile user(m_dir->filePath("app/Documents/kUser.json"));
    QVERIFY(user.open(QIODevice::ReadOnly));
    const QJsonObject record = QJsonDocument::fromJson(user.readAll()).object();
    QVERIFY(!record.value("id").toString().isEmpty());
    QFile cookie(m_dir->filePath("app/Documents/kCookie.json"));
    QVERIFY(cookie.open(QIODevice::ReadOnly));
    QVERIFY(!QJsonDocument::fromJson(cookie.readAll()).object().value("JSESSIONID").toString().isEmpty());
    // A new visitor has exchanged nothing: the tabs open on the exchange tab.
    QVERIFY2(shots().value(1).startsWith("02-tab1-"), qPrintable(shots().join(' ') + m_output));
}

// The whole tour from a fresh home: guide, login, registration, every tab and a wall.
void TestLaunch::tourWalksTheMainRoad()
{
    QCOMPARE(launch(QString()), 0);
    const QStringList names = shots();
    for (int tab = 0; tab < 5; ++tab)
        QVERIFY2(!names.filter(QRegularExpression(QString("^\\d\\d-tab%1-").arg(tab))).isEmpty(), qPrintable(names.join(' ')));
    QVERIFY2(!names.filter("OfferWallScreen").isEmpty(), qPrintable(names.join(' ')));
    QVERIFY2(!m_output.contains("image missing"), qPrintable(m_output));
    QVERIFY(m_output.contains("tour: done"));
    QCOMPARE(m_sandbox->requestsTo("users/ios/visitorLogin").size(), 1);
}

// The launch as ./run does it: the phone's window inside the desktop frame. The window is
// shown once, so the loading screen appears once: one version check, one task list, at most
// one login, and the screen that follows is the one the stored record leads to.
void TestLaunch::windowedLaunchRunsOnce_data()
{
    QTest::addColumn<QString>("record"); // "member", "visitor" or none
    QTest::addColumn<QString>("offered"); // the version the service offers
    QTest::addColumn<QString>("login");   // the login endpoint used, if any
    QTest::addColumn<QString>("ready");   // where the launch settled
    QTest::newRow("first run opens the guide") << "" << "1.0" << "" << "KorUIGuideViewController, 0 alerts";
    QTest::newRow("one update alert") << "" << "9.9" << "" << "KorLoadingViewController, 1 alerts";
    QTest::newRow("stored visitor") << "visitor" << "1.0" << "users/ios/visitorLogin" << "MyTabBarViewController, 0 alerts";
    QTest::newRow("stored member stays signed in") << "member" << "1.0" << "users/ios/login"
                                                   << "MyTabBarViewController, 0 alerts";
}

void TestLaunch::windowedLaunchRunsOnce()
{
    QFETCH(QString, record);
    QFETCH(QString, offered);
    QFETCH(QString, login);
    QFETCH(QString, ready);
    m_sandbox->setVersion(offered);
    if (record == "visitor") {
        writeFile("app/Documents/kUser.json", R"({"id":"1","mobile":"","password":"","exchanged_count":0})");
    } else if (record == "member") {
        const auto user = m_sandbox->createUser("13800000001", "secret");
        QVERIFY(user);
        writeFile("app/Documents/kUser.json", QJsonDocument(user->toRecord()).toJson());
    }
    QCOMPARE(run({"--server-root", m_sandbox->serverRoot(), "--home", m_dir->filePath("app"), "--device-dir",
                  m_dir->filePath("device"), "--desktop-frame", "--quit-when-ready"}),
             0);
    QVERIFY2(m_output.contains("ready: " + ready), qPrintable(m_output));
    QCOMPARE(m_sandbox->requestsTo("iosVersion").size(), 1);
    QCOMPARE(m_sandbox->requestsTo("tasks/ios").size(), 1);
    for (const QString endpoint : {"users/ios/login", "users/ios/visitorLogin"})
        QCOMPARE(m_sandbox->requestsTo(endpoint).size(), endpoint == login ? 1 : 0);
}

// Whatever the launcher cannot use is refused before the application starts, with a reason
// and status 2, the status of a wrong option.
void TestLaunch::refusesWhatItCannotUse_data()
{
    QTest::addColumn<QStringList>("args"); // "@" stands for the test's folder
    QTest::addColumn<QString>("file");     // a file to write first (name=content), if any
    QTest::addColumn<QString>("message");
    const QString home = "--home", device = "--device-dir", settings = "--settings";
    QTest::newRow("home below a file") << QStringList{home, "@/plain/app", device, "@/device"} << "plain="
                                       << "cannot write to the home folder @/plain/app";
    QTest::newRow("device folder below a file") << QStringList{home, "@/app", device, "@/plain/device"} << "plain="
                                                << "cannot write to the device folder @/plain/device";
    QTest::newRow("device folder of the home below a file")
        << QStringList{home, "@/app"} << "app-device=" << "cannot write to the device folder @/app-device";
    QTest::newRow("identifier cannot be stored")
        << QStringList{home, "@/app", device, "@/device"} << "device/shared-device-identifier/x="
        << "cannot store the device identifiers in @/device";
    QTest::newRow("tour folder below a file")
        << QStringList{home, "@/app", device, "@/device", "--tour", "@/plain/tour"} << "plain="
        << "cannot write to the tour folder @/plain/tour";
    QTest::newRow("missing settings file") << QStringList{home, "@/app", device, "@/device", settings, "@/none.ini"}
                                           << "" << "cannot read settings file @/none.ini";
    QTest::newRow("settings file is a folder")
        << QStringList{home, "@/app", device, "@/device", settings, "@/ini"} << "ini/x=" << "cannot read settings file @/ini";
    QTest::newRow("unknown setting") << QStringList{home, "@/app", device, "@/device", settings, "@/s.ini"}
                                     << "s.ini=reportKy=abcdefgh\n" << "settings file @/s.ini: unknown setting reportKy";
    QTest::newRow("unknown wall") << QStringList{home, "@/app", device, "@/device", settings, "@/s.ini"}
                                  << "s.ini=[999]\nappId=1\n" << "settings file @/s.ini: unknown setting 999/appId";
    QTest::newRow("short time table") << QStringList{home, "@/app", device, "@/device", settings, "@/s.ini"}
                                      << "s.ini=commonTimeTable=1,2,3\n"
                                      << "settings file @/s.ini: commonTimeTable needs seven whole numbers";
    QTest::newRow("time-out not a number") << QStringList{home, "@/app", device, "@/device", settings, "@/s.ini"}
                                           << "s.ini=requestTimeoutMs=soon\n"
                                           << "settings file @/s.ini: requestTimeoutMs needs a number of milliseconds";
    QTest::newRow("empty wall key") << QStringList{home, "@/app", device, "@/device", settings, "@/s.ini"}
                                    << "s.ini=[211]\nappId=\n" << "settings file @/s.ini: 211/appId needs a text";
    QTest::newRow("system version not a version")
        << QStringList{home, "@/app", device, "@/device", "--system-version", "seven"} << ""
        << "--system-version takes a version number such as 7.1 or 6.1, not seven";
}

void TestLaunch::refusesWhatItCannotUse()
{
    QFETCH(QStringList, args);
    QFETCH(QString, file);
    QFETCH(QString, message);
    const QString dir = m_dir->path();
    if (!file.isEmpty()) {
        const QString name = file.section('=', 0, 0);
        writeFile(name, file.section(QLatin1Char('='), 1, -1).toUtf8());
    }
    for (QString &arg : args)
        arg.replace("@", dir);
    args << "--server-root" << m_sandbox->serverRoot() << "--quit-when-ready";
    QCOMPARE(run(args), 2);
    QVERIFY2(m_output.contains(QString(message).replace("@", dir)), qPrintable(m_output));
    QVERIFY2(!m_output.contains("tour:"), qPrintable(m_output)); // no screenshot claimed
    QVERIFY(m_sandbox->requests().isEmpty());
}

void TestLaunch::acceptsAGoodSettingsFile()
{
    writeFile("s.ini", "bundleVersion=2.0\ncommonTimeTable=3,1,4,1,5,9,2\nrequestTimeoutMs=5000\n[211]\nappId=abc\n");
    QCOMPARE(run({"--server-root", m_sandbox->serverRoot(), "--home", m_dir->filePath("app"), "--device-dir",
                  m_dir->filePath("device"), "--settings", m_dir->filePath("s.ini"), "--quit-when-ready"}),
             0);
    QVERIFY2(m_output.contains("ready: KorUIGuideViewController"), qPrintable(m_output));
    QVERIFY2(m_output.contains("version:2.0"), qPrintable(m_output)); // the installed version it compared
}

QTEST_GUILESS_MAIN(TestLaunch)
#include "tst_launch.moc"
