/*
 * Runs the launcher binary through LaunchedBinary with folders it cannot write, settings files it
 * cannot read or parse, and a bad system version, and checks that each is refused with status 2
 * and its reason before any request reaches the sandbox server. One well-formed settings file is
 * also launched until ready. init builds a fresh LaunchedBinary before each data row and cleanup
 * destroys it, so files written for one row never carry into the next. Rows write "@" for the
 * binary's folder, and the test function puts the real folder in its place both in the arguments
 * and in the expected message.
 */
#include "LaunchedBinary.h"

#include <QtTest>

class TestLaunchRefusals : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls init before every data row, not once per function, so each row starts with an
    // empty folder of its own.
    void init() { m_bin = std::make_unique<LaunchedBinary>(); }
    void cleanup() { m_bin.reset(); }

    void refusesWhatItCannotUse_data();
    void refusesWhatItCannotUse();
    void acceptsAGoodSettingsFile();

private:
    LaunchedBinary &bin() { return *m_bin; }
    std::unique_ptr<LaunchedBinary> m_bin;
};

// Whatever the launcher cannot use is refused before the application starts, with a reason
// and status 2, the status of a wrong option.
void TestLaunchRefusals::refusesWhatItCannotUse_data()
{
    QTest::addColumn<QStringList>("args"); // "@" stands for the test's folder
    QTest::addColumn<QString>("file");     // a file to write first (name=content), if any
    QTest::addColumn<QString>("message");
    // Short names for the three options that nearly every row repeats.
    const QString home = "--home", device = "--device-dir", settings = "--settings";
    // Writing an empty file named plain makes @/plain a file, so no folder can be created below
    // it.
    QTest::newRow("home below a file") << QStringList{home, "@/plain/app", device, "@/device"} << "plain="
                                       << "cannot write to the home folder @/plain/app";
    QTest::newRow("device folder below a file") << QStringList{home, "@/app", device, "@/plain/device"} << "plain="
                                                << "cannot write to the device folder @/plain/device";
    // With no --device-dir, the expected message names the home's path with "-device" appended
    // (@/app gives @/app-device), and a file already at that path blocks it.
    QTest::newRow("device folder of the home below a file") << QStringList{home, "@/app"} << "app-device="
                                                            << "cannot write to the device folder @/app-device";
    // Writing device/shared-device-identifier/x makes shared-device-identifier a folder holding a
    // file, and the launcher must report that it cannot store the identifiers in the device
    // folder.
    QTest::newRow("identifier cannot be stored")
        << QStringList{home, "@/app", device, "@/device"} << "device/shared-device-identifier/x="
        << "cannot store the device identifiers in @/device";
    QTest::newRow("tour folder below a file")
        << QStringList{home, "@/app", device, "@/device", "--tour", "@/plain/tour"} << "plain="
        << "cannot write to the tour folder @/plain/tour";
    // The empty file column writes nothing, so @/none.ini never exists.
    QTest::newRow("missing settings file")
        << QStringList{home, "@/app", device, "@/device", settings, "@/none.ini"} << ""
        << "cannot read settings file @/none.ini";
    // Writing ini/x creates @/ini as a folder, which is then passed where a settings file is
    // expected.
    QTest::newRow("settings file is a folder")
        << QStringList{home, "@/app", device, "@/device", settings, "@/ini"} << "ini/x="
        << "cannot read settings file @/ini";
    QTest::newRow("unknown setting") << QStringList{home, "@/app", device, "@/device", settings, "@/s.ini"}
                                     << "s.ini=reportKy=abcdefgh\n"
                                     << "settings file @/s.ini: unknown setting reportKy";
    // A numbered section is reported by section and key together, so key appId under [999] is
    // named 999/appId.
    QTest::newRow("unknown wall") << QStringList{home, "@/app", device, "@/device", settings, "@/s.ini"}
                                  << "s.ini=[999]\nappId=1\n"
                                  << "settings file @/s.ini: unknown setting 999/appId";
    QTest::newRow("short time table") << QStringList{home, "@/app", device, "@/device", settings, "@/s.ini"}
                                      << "s.ini=commonTimeTable=1,2,3\n"
                                      << "settings file @/s.ini: commonTimeTable needs seven whole numbers";
    QTest::newRow("time-out not a number")
        << QStringList{home, "@/app", device, "@/device", settings, "@/s.ini"} << "s.ini=requestTimeoutMs=soon\n"
        << "settings file @/s.ini: requestTimeoutMs needs a number of milliseconds";
    // The key is present but its value is empty, and that is refused as well as a missing one.
    QTest::newRow("empty wall key") << QStringList{home, "@/app", device, "@/device", settings, "@/s.ini"}
                                    << "s.ini=[211]\nappId=\n"
                                    << "settings file @/s.ini: 211/appId needs a text";
    QTest::newRow("system version not a version")
        << QStringList{home, "@/app", device, "@/device", "--system-version", "seven"} << ""
        << "--system-version takes a version number such as 7.1 or 6.1, not seven";
}

void TestLaunchRefusals::refusesWhatItCannotUse()
{
    QFETCH(QStringList, args);
    QFETCH(QString, file);
    QFETCH(QString, message);
    const QString dir = bin().folder();
    if (!file.isEmpty()) {
        // section('=', 0, 0) takes the text before the first '=' and section(..., 1, -1) keeps
        // everything after it, so content may itself hold '='. For example,
        // "s.ini=reportKy=abcdefgh\n" writes file s.ini with the content "reportKy=abcdefgh\n".
        const QString name = file.section('=', 0, 0);
        bin().writeFile(name, file.section(QLatin1Char('='), 1, -1).toUtf8());
    }
    // Arguments are edited in place through the reference, so "@/app" becomes the folder's path
    // followed by "/app".
    for (QString &arg : args)
        arg.replace("@", dir);
    // These are appended after the row's own arguments, so every row reaches the same sandbox
    // server and a launch that passes every check ends by itself.
    args << "--server-root" << bin().sandbox().serverRoot() << "--quit-when-ready";
    QCOMPARE(bin().run(args), 2);
    // The message is copied before replace because QString::replace changes the string it is
    // called on.
    QVERIFY2(bin().output().contains(QString(message).replace("@", dir)), qPrintable(bin().output()));
    QVERIFY2(!bin().output().contains("tour:"), qPrintable(bin().output())); // no screenshot claimed
    // The refusal must happen before the launcher sends anything, so the sandbox has recorded no
    // request.
    QVERIFY(bin().sandbox().requests().isEmpty());
}

// Each key that a refusal row breaks is given a valid value here: seven numbers for the time
// table, milliseconds for the time-out, and a non-empty appId under a known section.
void TestLaunchRefusals::acceptsAGoodSettingsFile()
{
    bin().writeFile("s.ini",
                    "bundleVersion=2.0\ncommonTimeTable=3,1,4,1,5,9,2\nrequestTimeoutMs=5000\n[211]\nappId=abc\n");
    // launchUntilReady returns 0 here, which separates a successful start from the refusal status
    // 2.
    QCOMPARE(bin().launchUntilReady({"--settings", bin().path("s.ini")}), 0);
    QVERIFY2(bin().output().contains("ready: KorUIGuideViewController"), qPrintable(bin().output()));
    QVERIFY2(bin().output().contains("version:2.0"), qPrintable(bin().output())); // the installed version it compared
}

// The GUI-less main runs the tests under a QCoreApplication. The binary under test runs as its own
// process.
QTEST_GUILESS_MAIN(TestLaunchRefusals)
#include "tst_launchrefusals.moc"
