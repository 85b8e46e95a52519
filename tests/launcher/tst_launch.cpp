#include "SandboxFixture.h"

#include <QDir>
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

private:
    int launch(const QString &until = "KorUIGuideViewController");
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
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(LUMENO_BINARY, {"--server-root", m_sandbox->serverRoot(), "--home", m_dir->filePath("app"), "--device-dir",
                            m_dir->filePath("device"), "--tour", m_dir->filePath("tour"), "--tour-until", until});
    if (!p.waitForFinished(90000))
        p.kill();
    m_output = QString::fromUtf8(p.readAll());
    return p.exitCode();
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

QTEST_GUILESS_MAIN(TestLaunch)
#include "tst_launch.moc"
