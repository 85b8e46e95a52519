#include "launcher/LaunchOptions.h"

#include <QtTest>

class TestLaunchOptions : public QObject
{
    Q_OBJECT
private slots:
    void serverRoot_data();
    void serverRoot();
    void parse_data();
    void parse();
};

void TestLaunchOptions::serverRoot_data()
{
    QTest::addColumn<QString>("root");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("loopback http") << "http://127.0.0.1:8642/KorvexLumeno" << true;
    QTest::newRow("localhost http") << "http://localhost:8642/KorvexLumeno" << true;
    QTest::newRow("ipv6 loopback") << "http://[::1]:8642/KorvexLumeno" << true;
    QTest::newRow("remote https") << "https://api.example.com/KorvexLumeno" << true;
    QTest::newRow("remote http refused") << "http://api.example.com/KorvexLumeno" << false;
    QTest::newRow("private address http refused") << "http://192.168.1.5/KorvexLumeno" << false;
    QTest::newRow("wrong path") << "https://api.example.com/other" << false;
    QTest::newRow("other scheme") << "ftp://127.0.0.1/KorvexLumeno" << false;
}

void TestLaunchOptions::serverRoot()
{
    QFETCH(QString, root);
    QFETCH(bool, accepted);
    QCOMPARE(isAcceptableServerRoot(root), accepted);
}

void TestLaunchOptions::parse_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("ok");
    QTest::newRow("nothing") << QStringList{"lumeno"} << true;
    QTest::newRow("all") << QStringList{"lumeno",
                                        "--server-root",
                                        "http://127.0.0.1:1/KorvexLumeno",
                                        "--home",
                                        "/tmp/h",
                                        "--device-dir",
                                        "/tmp/d",
                                        "--device",
                                        "iphone4",
                                        "--system-version",
                                        "6.1",
                                        "--scale",
                                        "1",
                                        "--tour",
                                        "/tmp/t",
                                        "--quit-when-ready"}
                         << true;
    QTest::newRow("qt option passes") << QStringList{"lumeno", "-platform", "offscreen"} << true;
    QTest::newRow("unknown device") << QStringList{"lumeno", "--device", "ipad"} << false;
    QTest::newRow("missing value") << QStringList{"lumeno", "--home"} << false;
    QTest::newRow("unknown option") << QStringList{"lumeno", "--fast"} << false;
    QTest::newRow("bad scale") << QStringList{"lumeno", "--scale", "x"} << false;
    QTest::newRow("system version 6") << QStringList{"lumeno", "--system-version", "6"} << true;
    QTest::newRow("system version 7.1.2") << QStringList{"lumeno", "--system-version", "7.1.2"} << true;
    QTest::newRow("system version a word") << QStringList{"lumeno", "--system-version", "seven"} << false;
    QTest::newRow("system version with a suffix") << QStringList{"lumeno", "--system-version", "7.1beta"} << false;
    QTest::newRow("system version dots only") << QStringList{"lumeno", "--system-version", "7..1"} << false;
    QTest::newRow("empty home") << QStringList{"lumeno", "--home", ""} << false;
    QTest::newRow("desktop frame") << QStringList{"lumeno", "--quit-when-ready", "--desktop-frame"} << true;
    QTest::newRow("remote plain http") << QStringList{"lumeno", "--server-root", "http://10.0.0.1/KorvexLumeno"}
                                       << false;
}

void TestLaunchOptions::parse()
{
    QFETCH(QStringList, args);
    QFETCH(bool, ok);
    QString error;
    const auto options = LaunchOptions::parse(args, &error);
    QCOMPARE(options.has_value(), ok);
    QCOMPARE(error.isEmpty(), ok);
    if (QTest::currentDataTag() == QByteArray("all")) {
        QCOMPARE(options->device, QString("iphone4"));
        QCOMPARE(options->systemVersion, QString("6.1"));
        QCOMPARE(options->scale, 1.0);
        QVERIFY(options->quitWhenReady);
        QCOMPARE(options->tourDir, QString("/tmp/t"));
    }
}

QTEST_GUILESS_MAIN(TestLaunchOptions)
#include "tst_launchoptions.moc"
