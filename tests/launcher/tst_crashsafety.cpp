#include "LaunchedBinary.h"
#include "Wait.h"

#include "sandbox/WallTask.h"

#include <QDataStream>
#include <QDeadlineTimer>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QSet>
#include <QSettings>
#include <QtTest>
#include <functional>

// The phone ends an app without warning. The real binary is killed (SIGKILL) at seeded
// moments of a launch, a sign-up, a wall's credit being booked and a finish report; after
// each kill every stored file must still read, the next launch must start cleanly, and in
// the end the account and the stored record must agree, with every report settled once.
class TestCrashSafety : public QObject
{
    Q_OBJECT
private slots:
    void killedAtAnyMomentLosesNothing_data();
    void killedAtAnyMomentLosesNothing();
};

namespace {
constexpr int kOfferPoints = 300; // the desktop wall's first demo offer
constexpr int kStartTimeoutMs = 60000;

QJsonDocument jsonFile(const QString &path, bool *exists)
{
    QFile f(path);
    *exists = f.open(QIODevice::ReadOnly);
    return *exists ? QJsonDocument::fromJson(f.readAll()) : QJsonDocument();
}

std::optional<QVariant> archive(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QDataStream in(&f);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0, format = 0;
    QVariant value;
    in >> magic >> format >> value;
    if (in.status() != QDataStream::Ok || magic != 0x4C4D4152 || format != 1)
        return std::nullopt;
    return value;
}

// What is wrong with the files a run left behind; empty when nothing is. The record must be
// there once the app has signed in; the others may be missing before the first launch got
// to write them, but never unreadable.
QString storedFilesFault(const LaunchedBinary &bin, bool signedIn)
{
    bool exists = false;
    const QJsonDocument user = jsonFile(bin.path("app/Documents/kUser.json"), &exists);
    if ((exists || signedIn) && user.object().value("id").toVariant().toString().isEmpty())
        return "kUser.json without an id";
    const QJsonDocument cookie = jsonFile(bin.path("app/Documents/kCookie.json"), &exists);
    if (exists && !cookie.isObject())
        return "kCookie.json unreadable";
    const QJsonDocument keychain = jsonFile(bin.path("device/keychain.json"), &exists);
    if ((exists || signedIn) && !keychain.isObject())
        return "keychain unreadable";
    const QString ini = bin.path("app/Library/Preferences/com.korvex.lumeno.ini");
    if (QFile::exists(ini) || signedIn) {
        const QSettings settings(ini, QSettings::IniFormat);
        if (settings.status() != QSettings::NoError || settings.value("imei").toString().isEmpty())
            return "settings unreadable or without imei";
    }
    for (QDirIterator it(bin.path("app/Documents"), {"archive*.dat"}, QDir::Files); it.hasNext();)
        if (const QString file = it.next(); !archive(file))
            return "archive unreadable: " + QFileInfo(file).fileName();
    for (const char *name : {"advertising-identifier", "shared-device-identifier"})
        if (QFile::exists(bin.path(QString("device/") + name)) && bin.deviceFile(name).isEmpty())
            return QString("empty ") + name;
    return {};
}

// The times that name the finish reports the app keeps to send again.
QSet<QString> pendingReports(const LaunchedBinary &bin)
{
    QSet<QString> times;
    const auto list = archive(bin.path("app/Documents/archiveerror_scores.dat"));
    if (list)
        for (const QVariant &report : list->toList())
            times.insert(report.toMap().value("time").toString());
    return times;
}

// What the desktop wall says the user earned on it and gave up to the app, from its own
// statement in the device folder: every point given up must reach the service once.
struct WallStatement {
    qint64 earned = 0;
    qint64 balance = 0;
    qint64 givenUp() const { return earned - balance; }
};
WallStatement wallStatement(const LaunchedBinary &bin, const QString &wallAndUser)
{
    bool exists = false;
    const QJsonObject mine =
        jsonFile(bin.path("device/offer-walls.json"), &exists).object().value(wallAndUser).toObject();
    return {mine.value("earned").toInteger(), mine.value("balance").toInteger()};
}

qint64 recordedAvailable(const LaunchedBinary &bin)
{
    bool exists = false;
    const QJsonObject user = jsonFile(bin.path("app/Documents/kUser.json"), &exists).object();
    return user.value("available_points_count").toVariant().toLongLong();
}

QString recordedId(const LaunchedBinary &bin)
{
    bool exists = false;
    return jsonFile(bin.path("app/Documents/kUser.json"), &exists).object().value("id").toVariant().toString();
}

bool shotTaken(const LaunchedBinary &bin, const QString &screen)
{
    return !QDir(bin.path("tour")).entryList({"*-" + screen + ".png"}, QDir::Files).isEmpty();
}
} // namespace

void TestCrashSafety::killedAtAnyMomentLosesNothing_data()
{
    QTest::addColumn<QString>("moment");
    QTest::addColumn<int>("firstTrial");
    QTest::addColumn<int>("trials");
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("maxDelayMs"); // the kill lands up to this long after the moment is seen
    // A moment's trials, a few to a row: each row starts from its own tour, and its trials kill
    // as late as the same trials of the whole seeded sequence. Rows are named by the moment and
    // their place ("report-2"): CTest runs each on its own (tests/launcher/CMakeLists.txt), side
    // by side.
    const auto add = [](const char *moment, int trials, int perRow, quint32 seed, int maxDelayMs) {
        for (int first = 0; first < trials; first += perRow) {
            const QByteArray name = perRow >= trials
                                        ? QByteArray(moment)
                                        : moment + QByteArray("-") + QByteArray::number(first / perRow + 1);
            QTest::newRow(name.constData())
                << moment << first << std::min(perRow, trials - first) << seed << maxDelayMs;
        }
    };
    add("launch", 8, 4, 11u, 0);   // a signed-in visitor's launch
    add("signup", 8, 4, 23u, 500); // one-tap sign-up on a fresh phone
    add("credit", 6, 1, 37u, 400); // a wall's credit booked on return
    add("report", 8, 1, 41u, 40);  // a wall's finish report
}

void TestCrashSafety::killedAtAnyMomentLosesNothing()
{
    QFETCH(QString, moment);
    QFETCH(int, firstTrial);
    QFETCH(int, trials);
    QFETCH(quint32, seed);
    QFETCH(int, maxDelayMs);
    LaunchedBinary bin;
    SandboxFixture &sandbox = bin.sandbox();
    if (moment == "report") {
        // The wall that hands its points to the app, which reports them, first in the list.
        QList<Sandbox::WallTask> tasks = Sandbox::WallTask::defaults();
        const auto reporting = std::find_if(tasks.begin(), tasks.end(), [](const auto &t) { return t.id == "226"; });
        QVERIFY(reporting != tasks.end());
        tasks.move(reporting - tasks.begin(), 0);
        sandbox.server().setTasks(tasks);
    }
    const bool signedIn = moment != "signup";
    QString userId;
    qint64 balance = 0;
    if (signedIn) {
        // A tour signs a visitor up and earns once; the trials start from there.
        QCOMPARE(bin.tour(QString()), 0);
        userId = recordedId(bin);
        QVERIFY2(!userId.isEmpty(), qPrintable(bin.output()));
        balance = sandbox.availablePoints(userId).value_or(-1);
        QCOMPARE(recordedAvailable(bin), balance);
    }

    if (moment == "launch") {
        // A launch is over in moments: the kills spread over as long as one takes here.
        QElapsedTimer launch;
        launch.start();
        QCOMPARE(bin.launchUntilReady(), 0);
        maxDelayMs = static_cast<int>(launch.elapsed());
    }

    // A resend of a stored report carries "finish_type"; a first send does not.
    const auto firstSends = [&sandbox] {
        const auto sent = sandbox.requestsTo("finish_user_task_1001");
        return std::count_if(sent.cbegin(), sent.cend(), [](const auto &r) { return !r.param("finish_type"); });
    };
    const QString wallAndUser = "226/" + userId;
    const WallStatement wallAtStart = wallStatement(bin, wallAndUser);
    int kept = 0;
    QRandomGenerator random(seed);
    for (int trial = 0; trial < firstTrial; ++trial)
        random.bounded(maxDelayMs + 1); // the earlier trials' delays
    int killed = 0;
    for (int trial = firstTrial; trial < firstTrial + trials; ++trial) {
        const QString at = QString("%1 trial %2: ").arg(moment).arg(trial);
        if (moment == "signup") {
            QVERIFY(QDir(bin.path("app")).removeRecursively());
            QVERIFY(QDir(bin.path("device")).removeRecursively());
        }
        QDir(bin.path("tour")).removeRecursively();
        const QSet<QString> pendingBefore = pendingReports(bin);
        const qsizetype firstSendsBefore = firstSends();
        QString output;
        std::function<bool()> seen = [] { return true; }; // a launch: from the start
        if (moment == "signup")
            seen = [&] { return shotTaken(bin, "KorLoginViewController"); };
        else if (moment == "credit")
            seen = [&] { return sandbox.availablePoints(userId).value_or(0) > balance; };
        else if (moment == "report")
            seen = [&] { return output.contains(QString("offer wall balance: %1").arg(kOfferPoints)); }; // handed over

        if (moment == "report") {
            // The service answers, fails, or credits the report and loses its answer.
            sandbox.clearScripts();
            Sandbox::ScriptedReply failure =
                Sandbox::ScriptedReply::json(R"({"error":"server_error"})").withStatus(500);
            failure.times = Sandbox::ScriptedReply::kAlways;
            failure.endpointRuns = trial % 3 == 2;
            if (trial % 3 != 0)
                sandbox.script("finish_user_task_1001", failure);
        }
        const auto app =
            bin.start(moment == "launch" ? QStringList{"--quit-when-ready"} : QStringList{"--tour", bin.path("tour")});
        connect(app.get(), &QProcess::readyRead, this, [&] { output += QString::fromUtf8(app->readAll()); });
        QVERIFY(app->waitForStarted());
        // Woken by the app's output as it comes, so a moment it logs is caught at once.
        for (QDeadlineTimer limit(kStartTimeoutMs);
             !seen() && app->state() != QProcess::NotRunning && !limit.hasExpired();)
            Wait::briefly();
        QVERIFY2(seen(), qPrintable(at + output));
        // The trial's own randomness: how far past the moment the kill lands.
        QTest::qWait(static_cast<int>(random.bounded(maxDelayMs + 1)));
        if (app->state() != QProcess::NotRunning) {
            app->kill();
            QVERIFY(app->waitForFinished(10000));
            ++killed;
        }
        // A report the app stored or sent before the kill must reach the service, once.
        if (!(pendingReports(bin) - pendingBefore).isEmpty() || firstSends() > firstSendsBefore)
            ++kept;
        QVERIFY2(storedFilesFault(bin, signedIn).isEmpty(), qPrintable(at + storedFilesFault(bin, signedIn)));

        QCOMPARE(bin.launchUntilReady(), 0);
        QVERIFY2(bin.output().contains("ready: "), qPrintable(at + bin.output()));
        QVERIFY2(!bin.output().contains("cannot"), qPrintable(at + bin.output()));
        QVERIFY2(storedFilesFault(bin, signedIn).isEmpty(), qPrintable(at + storedFilesFault(bin, signedIn)));
        if (signedIn)
            QCOMPARE(recordedId(bin), userId); // the same visitor, not a new sign-up
        if (moment == "credit")
            balance += kOfferPoints; // reached the service before the kill: it must count once
    }
    // Most kills must land while the app still ran, or the trials test nothing.
    qInfo("%s: %d of %d killed, %d reports kept", qPrintable(moment), killed, trials, kept);
    QVERIFY2(killed * 2 >= trials, qPrintable(QString("only %1 of %2 killed").arg(killed).arg(trials)));
    if (!signedIn)
        return;

    // A walk to the wall again, with the service well, resends what is pending and earns
    // once more: every report kept is credited once, and the walk's own.
    sandbox.clearScripts();
    QCOMPARE(bin.tour(QString()), 0);
    QVERIFY2(bin.output().contains("tour: done"), qPrintable(bin.output()));
    if (moment == "report") {
        // Points the wall gave up reach the service once each, whenever the kill landed.
        const WallStatement wall = wallStatement(bin, wallAndUser);
        QCOMPARE(wall.balance, 0);
        balance += wall.givenUp() - wallAtStart.givenUp();
        QVERIFY(!archive(bin.path("app/Documents/archiveheld_scores.dat")).value_or(QVariantList()).toList().size());
    } else {
        balance += kOfferPoints * (1 + kept);
    }
    QVERIFY2(pendingReports(bin).isEmpty(), qPrintable(QStringList(pendingReports(bin).values()).join(' ')));
    QCOMPARE(sandbox.availablePoints(userId).value_or(-1), balance);
    QCOMPARE(recordedAvailable(bin), balance);
}

QTEST_GUILESS_MAIN(TestCrashSafety)
#include "tst_crashsafety.moc"
