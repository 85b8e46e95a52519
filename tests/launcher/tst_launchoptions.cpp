/*
 * Table-driven Qt tests of the launcher's start-up choices: which server roots are accepted, which
 * command lines parse, and what scale a framed phone window is drawn at on a given screen. Each
 * test slot runs once per row that its _data twin adds, reading the row's columns by name through
 * QFETCH. The scale test first parses the arguments, then hands the optional scale, the frame's
 * size around the phone and a lambda that reports the available screen size to
 * WindowScale::choose. It also counts how often that lambda is called.
 */
#include "launcher/DesktopFrame.h"
#include "launcher/LaunchOptions.h"
#include "launcher/WindowScale.h"

#include <QtTest>

class TestLaunchOptions : public QObject
{
    Q_OBJECT
private slots:
    void serverRoot_data();
    void serverRoot();
    void parse_data();
    void parse();
    void windowScale_data();
    void windowScale();
};

void TestLaunchOptions::serverRoot_data()
{
    QTest::addColumn<QString>("root");
    QTest::addColumn<bool>("accepted");
    // Plain http is accepted only for loopback hosts (IPv4, localhost and IPv6); any other host
    // needs https, and the path must be /KorvexLumeno under either scheme.
    QTest::newRow("loopback http") << "http://127.0.0.1:8642/KorvexLumeno" << true;
    QTest::newRow("localhost http") << "http://localhost:8642/KorvexLumeno" << true;
    QTest::newRow("ipv6 loopback") << "http://[::1]:8642/KorvexLumeno" << true;
    QTest::newRow("remote https") << "https://api.example.com/KorvexLumeno" << true;
    QTest::newRow("remote http refused") << "http://api.example.com/KorvexLumeno" << false;
    // A private network address counts as remote here, so plain http to it is refused just like a
    // public host.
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
    // The program name alone parses: every option is optional.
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
    // Options that belong to Qt, such as -platform, are let through, while an unknown double-dash
    // option like --fast is an error.
    QTest::newRow("qt option passes") << QStringList{"lumeno", "-platform", "offscreen"} << true;
    QTest::newRow("unknown device") << QStringList{"lumeno", "--device", "ipad"} << false;
    // An option that takes a value fails when the value is missing, and an empty value for --home
    // fails as well.
    QTest::newRow("missing value") << QStringList{"lumeno", "--home"} << false;
    QTest::newRow("unknown option") << QStringList{"lumeno", "--fast"} << false;
    QTest::newRow("bad scale") << QStringList{"lumeno", "--scale", "x"} << false;
    // A system version must be whole numbers joined by single dots, from one to three parts in
    // these rows; words, suffixes and empty parts are refused.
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
    // Parsing succeeds exactly when a value comes back, and the error text is filled exactly when
    // it fails; the message is printed if the first check fails.
    QVERIFY2(options.has_value() == ok, qPrintable(error));
    QCOMPARE(error.isEmpty(), ok);
    // Only the "all" row checks the parsed fields one by one; the other rows check success alone.
    if (QTest::currentDataTag() == QByteArray("all")) {
        QCOMPARE(options->device, QString("iphone4"));
        QCOMPARE(options->systemVersion, QString("6.1"));
        QCOMPARE(options->scale, std::optional<double>(1.0));
        QVERIFY(options->quitWhenReady);
        QCOMPARE(options->tourDir, QString("/tmp/t"));
    }
}

// The scale the framed window is drawn at: the largest at which the phone, the frame's menu bar
// and a window manager's decorations fit the screen's available area, at most twice the size.
void TestLaunchOptions::windowScale_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QSize>("phone");
    QTest::addColumn<QSize>("available"); // pixels at scale 1
    QTest::addColumn<double>("scale");
    const QStringList plain{"lumeno"};
    const QSize iphone5(320, 568);
    const QSize iphone4(320, 480);
    // Every expected scale here lies on a step of 0.05, the same step the check for a larger fit
    // uses below.
    QTest::newRow("1280x1024") << plain << iphone5 << QSize(1280, 1024) << 1.6;
    QTest::newRow("1920x1080") << plain << iphone5 << QSize(1920, 1080) << 1.7;
    QTest::newRow("1920x1080 under a 32-pixel panel") << plain << iphone5 << QSize(1920, 1048) << 1.65;
    QTest::newRow("1366x768") << plain << iphone5 << QSize(1366, 768) << 1.2;
    // The scale drops below 1 when the framed phone is bigger than the screen.
    QTest::newRow("800x600: smaller than the phone") << plain << iphone5 << QSize(800, 600) << 0.9;
    QTest::newRow("4K: at most twice") << plain << iphone5 << QSize(3840, 2160) << 2.0;
    QTest::newRow("narrow portrait screen: the width decides") << plain << iphone5 << QSize(600, 1600) << 1.8;
    QTest::newRow("3.5 inch on 1280x1024") << plain << iphone4 << QSize(1280, 1024) << 1.9;
    QTest::newRow("tiny screen: half the size at least") << plain << iphone5 << QSize(320, 240) << 0.5;
    // An empty size means no screen is known, and the largest scale is chosen.
    QTest::newRow("no screen known: twice") << plain << iphone5 << QSize() << 2.0;
    QTest::newRow("--scale wins over the screen")
        << QStringList{"lumeno", "--scale", "2"} << iphone5 << QSize(1280, 1024) << 2.0;
    QTest::newRow("--scale 1 on a large screen")
        << QStringList{"lumeno", "--scale", "1"} << iphone5 << QSize(3840, 2160) << 1.0;
}

void TestLaunchOptions::windowScale()
{
    QFETCH(QStringList, args);
    QFETCH(QSize, phone);
    QFETCH(QSize, available);
    QFETCH(double, scale);
    const auto options = LaunchOptions::parse(args, nullptr);
    QVERIFY(options);
    const QSize points = DesktopFrame::sizeAround(phone);
    int asked = 0;
    // The lambda counts its calls to prove the screen is asked for just once, and only when no
    // --scale was given.
    const double chosen = WindowScale::choose(options->scale, points, [&] {
        ++asked;
        return available;
    });
    QCOMPARE(chosen, scale);
    QCOMPARE(asked, options->scale ? 0 : 1); // a given scale asks no screen
    // A given scale or an unknown screen is not fitted to any area, so the fit checks below do not
    // apply to them.
    if (options->scale || available.isEmpty())
        return;
    // Fitted: the window and its decorations fit, and a step larger would not (unless capped).
    auto fits = [&](double s) {
        // The room is the available area minus the window manager's decorations, and the frame's
        // points times the scale must fit it on both axes.
        const QSize room = available - WindowScale::kDecorations;
        return points.width() * s <= room.width() && points.height() * s <= room.height();
    };
    // At the floor the phone may not fit, as on the tiny screen, and at the cap a larger step
    // might still fit, so each check is skipped at its own bound.
    if (scale > WindowScale::kSmallest)
        QVERIFY(fits(scale));
    if (scale < WindowScale::kLargest)
        QVERIFY(!fits(scale + 0.05));
}

QTEST_GUILESS_MAIN(TestLaunchOptions)
#include "tst_launchoptions.moc"
