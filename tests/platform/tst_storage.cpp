/*
 * Checks the app's persistent stores: Archive keeps one QVariant per key in a file, UserDefaults
 * keeps settings in an INI file rewritten at most once per event-loop turn, Keychain keeps service
 * and account entries outside the application home, and SecureFile writes in the background and
 * runs steps once queued writes are on disk. Each case gets a fresh TestEnv; Singletons::resetAll
 * drops what is held in memory, so later reads come from disk. HeldWriter keeps the writer off the
 * disk until destroyed, and SecureFile::flush waits for queued writes.
 */
#include "CreationModes.h"
#include "DiskWriter.h"
#include "TestEnv.h"

#include "platform/AppPaths.h"
#include "platform/Archive.h"
#include "platform/Keychain.h"
#include "platform/SecureFile.h"
#include "platform/Singletons.h"
#include "platform/Terminator.h"
#include "platform/UserDefaults.h"
#include "store/DataUtil.h"
#include "store/KorBusinessContext.h"
#include "ui/widgets/BannerImageCache.h"

#include <QFile>
#include <QSettings>
#include <QtTest>
#include <mutex>

namespace {
// What another process reading the file sees.
QVariant settingOnDisk(const QString &key)
{
    return QSettings(UserDefaults::filePath(), QSettings::IniFormat).value(key);
}
} // namespace

class TestStorage : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_env = std::make_unique<TestEnv>(); }
    void cleanup() { m_env.reset(); }

    void archiveRoundTrip_data();
    void archiveRoundTrip();
    void archiveMissingAndForeignKeys();
    void archiveFileIsOwnerOnlyAndNamedByKey();
    void userDefaultsSurviveRestart();
    void userDefaultsIntegerReading_data();
    void userDefaultsIntegerReading();
    void userDefaultsOneFileWritePerTurn();
    void writtenBeforeQuitting();
    void archiveWrittenLater();
    void userDefaultsFileReadsBackElsewhere_data();
    void userDefaultsFileReadsBackElsewhere();
    void sessionValuesAreOnDiskBeforeWhatFollows_data();
    void sessionValuesAreOnDiskBeforeWhatFollows();
    void sessionValueAloneIsOnDiskBeforeWhatFollows_data() { sessionValuesAreOnDiskBeforeWhatFollows_data(); }
    void sessionValueAloneIsOnDiskBeforeWhatFollows();
    void writerKeepsTheOrderHandedOver();
    void whenWrittenRunsAtOnceWhenNothingWaits();
    void keychainSurvivesDeletingTheApplication();
    void keychainIsOwnerOnly();
    void leftoversOfAKilledWriteAreRemoved_data();
    void leftoversOfAKilledWriteAreRemoved();
    void everythingIsOwnerOnlyFromItsCreation_data();
    void everythingIsOwnerOnlyFromItsCreation();

private:
    std::unique_ptr<TestEnv> m_env;
};

void TestStorage::archiveRoundTrip_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::newRow("text") << QVariant(QStringLiteral("中文 & text"));
    QTest::newRow("list of maps") << QVariant(QVariantList{QVariantMap{{"key", "26"}, {"title", "任务"}}});
    QTest::newRow("string list") << QVariant(QStringList{"a", "b"});
    QTest::newRow("map") << QVariant(QVariantMap{{"JSESSIONID", "ABC"}});
}

void TestStorage::archiveRoundTrip()
{
    QFETCH(QVariant, value);
    QVERIFY(Archive::write("taskList", value));
    // After the reset the read below must come from the file, not memory.
    Singletons::resetAll();
    const auto read = Archive::read("taskList");
    QVERIFY(read);
    QCOMPARE(*read, value);
}

void TestStorage::archiveMissingAndForeignKeys()
{
    QVERIFY(!Archive::read("neverWritten"));
    // A key is a name, never a path.
    QVERIFY(!Archive::write("../escape", 1));
    // The rejected key leaves no file one level up, and reading it back fails as well.
    QVERIFY(!QFile::exists(AppPaths::home() + "/escape.dat"));
    QVERIFY(!Archive::read("../escape"));
    // A torn or foreign file reads as missing.
    QFile f(Archive::filePath("garbage"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not an archive");
    f.close();
    QVERIFY(!Archive::read("garbage"));
}

void TestStorage::archiveFileIsOwnerOnlyAndNamedByKey()
{
    QVERIFY(Archive::write("cookieObj", QVariantMap{{"JSESSIONID", "ABC"}}));
    // An archive file is named archive, then the key, then .dat, under Documents, so cookieObj
    // becomes archivecookieObj.dat.
    const QString path = AppPaths::documents() + "/archivecookieObj.dat";
    QVERIFY(QFile::exists(path));
    // The User bits are masked out because Qt reports them for the current user, who here owns the
    // file; what remains must be exactly owner read and write, with no execute and nothing for
    // group or others.
    QCOMPARE(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser), QFile::ReadOwner | QFile::WriteOwner);
}

void TestStorage::userDefaultsSurviveRestart()
{
    UserDefaults::setString("taskKey", "26");
    UserDefaults::setInteger("currentIndex", 3);
    UserDefaults::setFlag("kIsNotFirstRun", true);
    Singletons::resetAll();
    // Strings, integers and flags all come back after the reset; absent keys read as an empty
    // optional and as false.
    QCOMPARE(UserDefaults::string("taskKey"), std::optional<QString>("26"));
    QCOMPARE(UserDefaults::integer("currentIndex"), 3);
    QVERIFY(UserDefaults::flag("kIsNotFirstRun"));
    QVERIFY(!UserDefaults::string("absent"));
    QVERIFY(!UserDefaults::flag("absent"));
    UserDefaults::remove("taskKey");
    QVERIFY(!UserDefaults::contains("taskKey"));
    // It holds the session id among others.
    QCOMPARE(QFile::permissions(UserDefaults::filePath()) & ~(QFile::ReadUser | QFile::WriteUser),
             QFile::ReadOwner | QFile::WriteOwner);
}

void TestStorage::userDefaultsIntegerReading_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("digits") << "42" << qint64(42);
    QTest::newRow("leading digits") << "12abc" << qint64(12);
    QTest::newRow("no digits") << "abc" << qint64(0);
    QTest::newRow("negative") << "-7" << qint64(-7);
    QTest::newRow("above 32 bits") << "1765540800" << qint64(1765540800);
}

void TestStorage::userDefaultsIntegerReading()
{
    QFETCH(QString, stored);
    QFETCH(qint64, expected);
    UserDefaults::setString("k", stored);
    // Text is read by its leading digits with an optional minus, so 12abc gives 12 and abc gives
    // 0; a key never set gives 0 too.
    QCOMPARE(UserDefaults::integer("k"), expected);
    QCOMPARE(UserDefaults::integer("never"), 0);
}

void TestStorage::userDefaultsOneFileWritePerTurn()
{
    UserDefaults::setString("stale", "x");
    UserDefaults::synchronize();
    // The count is taken after synchronize, so the setup write of stale is not counted.
    const int before = UserDefaults::fileWriteCount();
    UserDefaults::setString("taskKey", "26");
    UserDefaults::setInteger("session_last_date", 1765540800);
    UserDefaults::setFlag("kIsNotFirstRun", true);
    UserDefaults::remove("stale");
    // Readers in this process see every change at once.
    QCOMPARE(UserDefaults::string("taskKey"), std::optional<QString>("26"));
    QCOMPARE(UserDefaults::integer("session_last_date"), 1765540800);
    QVERIFY(!UserDefaults::contains("stale"));
    // Four changes in one turn, each readable at once, yet the file has not been written.
    QCOMPARE(UserDefaults::fileWriteCount(), before);

    QCoreApplication::processEvents(); // the end of this turn
    UserDefaults::synchronize();
    // The whole turn's changes, removal included, cost exactly one file write; a flag is stored as
    // the text true.
    QCOMPARE(UserDefaults::fileWriteCount(), before + 1);
    QCOMPARE(settingOnDisk("taskKey").toString(), QString("26"));
    QCOMPARE(settingOnDisk("kIsNotFirstRun").toString(), QString("true"));
    QVERIFY(!settingOnDisk("stale").isValid());

    // Setting what is stored already writes nothing.
    UserDefaults::setString("taskKey", "26");
    QCoreApplication::processEvents();
    UserDefaults::synchronize();
    QCOMPARE(UserDefaults::fileWriteCount(), before + 1);
}

void TestStorage::writtenBeforeQuitting()
{
    // Set in the very turn that ends the application: no later turn writes it.
    const QVariant tasks = QVariantList{QVariantMap{{"key", "26"}}};
    // Runs once exec() has started; terminate(0) makes exec() return 0, so the file contents below
    // are what the exit path wrote.
    QTimer::singleShot(0, [tasks] {
        UserDefaults::setString("taskName", "签到");
        QVERIFY(Archive::writeLater("taskList", tasks));
        Terminator::terminate(0);
    });
    QCOMPARE(QCoreApplication::exec(), 0);
    QCOMPARE(settingOnDisk("taskName").toString(), QString("签到"));
    QFile archive(Archive::filePath("taskList"));
    QVERIFY(archive.open(QIODevice::ReadOnly));
    QDataStream in(&archive);
    // The archive is read here with a plain QDataStream at version Qt 6.4: two quint32 header
    // fields, left unchecked, then the stored QVariant.
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0, format = 0;
    QVariant stored;
    in >> magic >> format >> stored;
    QCOMPARE(stored, tasks);
    QCOMPARE(QFile::permissions(UserDefaults::filePath()) & ~(QFile::ReadUser | QFile::WriteUser),
             QFile::ReadOwner | QFile::WriteOwner);
}

void TestStorage::archiveWrittenLater()
{
    QVERIFY(Archive::writeLater("tab_bar_name", QStringList{"a"}));
    // The second pending write replaces the first, and read() returns it before anything reaches
    // the disk.
    QVERIFY(Archive::writeLater("tab_bar_name", QStringList{"b"}));
    QCOMPARE(Archive::read("tab_bar_name"), std::optional<QVariant>(QStringList{"b"})); // at once
    // A write that must be on disk now is not overtaken by one still waiting.
    QVERIFY(Archive::writeLater("cookieObj", QVariantMap{{"JSESSIONID", "OLD"}}));
    QVERIFY(Archive::write("cookieObj", QVariantMap{{"JSESSIONID", "NEW"}}));
    SecureFile::flush();
    // Checked after flush, once nothing is queued: NEW is what remains in the file.
    QCOMPARE(Archive::read("cookieObj"), std::optional<QVariant>(QVariantMap{{"JSESSIONID", "NEW"}}));
    QCOMPARE(Archive::read("tab_bar_name"), std::optional<QVariant>(QStringList{"b"}));
    QCOMPARE(QFile::permissions(Archive::filePath("tab_bar_name")) & ~(QFile::ReadUser | QFile::WriteUser),
             QFile::ReadOwner | QFile::WriteOwner);
    // writeLater rejects a path-like key just as write does.
    QVERIFY(!Archive::writeLater("../escape", 1));
}

void TestStorage::userDefaultsFileReadsBackElsewhere_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("plain") << "taskKey"
                           << "26";
    // An empty string is a stored value, so it reads back as an empty string, not as a missing
    // key.
    QTest::newRow("empty") << "current_network_type"
                           << "";
    QTest::newRow("separators") << "k"
                                << "a,b;c=d";
    QTest::newRow("outer spaces") << "k"
                                  << "  padded ";
    QTest::newRow("at sign") << "k"
                             << "@ByteArray(x)";
    QTest::newRow("quotes and backslashes") << "k"
                                            << "say \"hi\" C:\\dir\\";
    QTest::newRow("controls") << "k"
                              << "line\nbreak\ttab\x01"
                                 "1f";
    QTest::newRow("chinese and emoji") << "k"
                                       << "任务 \U0001F600";
    QTest::newRow("odd key") << "wall 3/选中%"
                             << "true";
}

void TestStorage::userDefaultsFileReadsBackElsewhere()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    UserDefaults::setString(key, value);
    UserDefaults::synchronize();
    // A separate QSettings on the same file must read the exact string, so the file must be INI
    // that QSettings parses unchanged for every row's separators, quotes, controls and wide
    // characters.
    QCOMPARE(settingOnDisk(key), QVariant(value));
    Singletons::resetAll();
    QCOMPARE(UserDefaults::string(key), std::optional<QString>(value));
}

void TestStorage::sessionValuesAreOnDiskBeforeWhatFollows_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("session id") << "session_id";
    QTest::newRow("cookie path") << "cookiePath";
}

// The session, the cookie and unsent scores go to the disk writer at once, without a turn of
// the event loop and without waiting for the disk; what follows them (a request, a wall
// giving up points) waits until they are there.
void TestStorage::sessionValuesAreOnDiskBeforeWhatFollows()
{
    QFETCH(QString, key);
    auto held = std::make_unique<HeldWriter>();
    // With the writer held, all three values are handed over at once: readable in memory but not
    // yet in the file.
    DataUtil::wrtiteString(QString("ABC"), key);
    DataUtil::wrtiteObject(QVariantMap{{"JSESSIONID", "ABC"}}, "cookieObj");
    DataUtil::wrtiteObject(QVariantList{1}, "error_scores");
    QCOMPARE(DataUtil::readString(key), std::optional<QString>("ABC")); // read back at once
    QVERIFY(!settingOnDisk(key).isValid());
    QObject step;
    std::optional<QVariant> seen;
    bool cookie = false, scores = false;
    // The step waits behind the writes already handed over, so it cannot run while the writer is
    // held and then runs with all three on disk.
    SecureFile::whenWritten(&step, [&] {
        seen = settingOnDisk(key);
        cookie = QFile::exists(Archive::filePath("cookieObj"));
        scores = QFile::exists(Archive::filePath("error_scores"));
    });
    QVERIFY(!seen);
    held.reset();
    // QTRY_VERIFY turns the event loop until the step has run.
    QTRY_VERIFY(seen);
    QCOMPARE(seen->toString(), QString("ABC"));
    QVERIFY(cookie);
    QVERIFY(scores);
}

// With the writer idle and nothing else handed over, a step that follows a session value
// still finds it on disk, though the other preferences reach the writer at the end of the turn.
void TestStorage::sessionValueAloneIsOnDiskBeforeWhatFollows()
{
    QFETCH(QString, key);
    // Flushing first leaves the writer idle, so nothing queued earlier can delay the step.
    SecureFile::flush();
    DataUtil::wrtiteString(QString("ABC"), key);
    QObject step;
    std::optional<QVariant> seen;
    SecureFile::whenWritten(&step, [&] { seen = settingOnDisk(key); });
    HeldWriter held; // what the turn hands over from here on stays off the disk
    // The step still finds the value, so the session key reached the writer before whenWritten,
    // not at the end of the turn.
    QTRY_VERIFY(seen);
    QCOMPARE(seen->toString(), QString("ABC"));
}

void TestStorage::writerKeepsTheOrderHandedOver()
{
    const QString x = AppPaths::documentFile("x.json"), y = AppPaths::documentFile("y.json");
    // The mutex guards outcomes against the write callbacks, and the final check takes it too.
    std::mutex mutex;
    QStringList outcomes; // in the order the writer reports them
    const auto note = [&](const QString &what) {
        return [&, what](bool ok) {
            std::lock_guard lock(mutex);
            outcomes.append(what + (ok ? "+" : "-"));
        };
    };
    auto held = std::make_unique<HeldWriter>();
    SecureFile::writeLater(x, "x1", note("x1"));
    SecureFile::writeLater(y, "y1", note("y1"));
    // x1 has y1 after it: both reach the disk, in that order. x2 is replaced by x3 at once.
    SecureFile::writeLater(x, "x2", note("x2"));
    SecureFile::writeLater(x, "x3", note("x3"));
    // read() returns the latest pending content although the file does not exist yet.
    QCOMPARE(SecureFile::read(x), std::optional<QByteArray>("x3"));
    QVERIFY(!QFile::exists(x));
    held.reset();
    SecureFile::flush();
    std::lock_guard lock(mutex);
    // x2 fails first, when x3 replaces it while the writer is held; then x1, y1 and x3 succeed in
    // the order handed over, and the file ends with x3.
    QCOMPARE(outcomes, QStringList({"x2-", "x1+", "y1+", "x3+"}));
    QFile file(x);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("x3"));
}

void TestStorage::whenWrittenRunsAtOnceWhenNothingWaits()
{
    SecureFile::flush();
    QObject step;
    bool ran = false;
    SecureFile::whenWritten(&step, [&] { ran = true; });
    // With nothing queued, the step runs inside whenWritten itself.
    QVERIFY(ran);
    // Nor does a step whose owner is gone run later.
    auto held = std::make_unique<HeldWriter>();
    auto gone = std::make_unique<QObject>();
    bool late = false;
    SecureFile::whenWritten(gone.get(), [&] { late = true; });
    SecureFile::whenWritten(&step, [&] { ran = false; });
    gone.reset();
    held.reset();
    // Once the step on step has cleared ran, the queue has drained, and the step of the destroyed
    // owner must not have run.
    QTRY_VERIFY(!ran);
    QVERIFY(!late);
}

void TestStorage::keychainSurvivesDeletingTheApplication()
{
    QVERIFY(Keychain::set("Lumeno", "check_imei", "ABC"));
    QVERIFY(Keychain::set("Lumeno", "check_imei", "DEF")); // replaces
    QVERIFY(Keychain::set("Other", "check_imei", "XYZ"));
    UserDefaults::setString("imei", "ABC");
    m_env->deleteApplicationHome();
    // Deleting the application home loses the settings but not the keychain; entries are kept per
    // service and account, and a second set on one pair replaces the first.
    QVERIFY(!UserDefaults::string("imei"));
    QCOMPARE(Keychain::get("Lumeno", "check_imei"), std::optional<QString>("DEF"));
    QCOMPARE(Keychain::get("Other", "check_imei"), std::optional<QString>("XYZ"));
    QVERIFY(!Keychain::get("Lumeno", "missing"));
}

void TestStorage::keychainIsOwnerOnly()
{
    QVERIFY(Keychain::set("Lumeno", "imsi", "X"));
    SecureFile::flush();
    // The keychain file lies outside the application home, which deleting the home leaves alone.
    QVERIFY(!Keychain::filePath().startsWith(AppPaths::home()));
    QCOMPARE(QFile::permissions(Keychain::filePath()) & ~(QFile::ReadUser | QFile::WriteUser),
             QFile::ReadOwner | QFile::WriteOwner);
}

void TestStorage::everythingIsOwnerOnlyFromItsCreation_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("settings") << "settings";
    QTest::newRow("settings written in the background") << "settings later";
    QTest::newRow("archive") << "archive";
    QTest::newRow("archive written in the background") << "archive later";
    QTest::newRow("keychain") << "keychain";
    QTest::newRow("user record") << "kUser.json";
    QTest::newRow("cookie in Documents") << "kCookie.json";
    QTest::newRow("cached banner image") << "banner";
}

// Files and folders that were readable by others for a moment, even if narrowed at once,
// were readable by others.
void TestStorage::everythingIsOwnerOnlyFromItsCreation()
{
    QFETCH(QString, file);
    // Watching the parent of home also catches the folders created on the way down to a file.
    const QString root = QFileInfo(m_env->home()).absolutePath();
    CreationModes::watch(root);
    // The guard stops the watch even when a failed check returns early.
    const auto stop = qScopeGuard([] { CreationModes::stop(); });

    QString path;
    if (file == "settings" || file == "settings later") {
        const int before = UserDefaults::fileWriteCount();
        UserDefaults::setString("kIsNotFirstRun", "1");
        if (file == "settings")
            UserDefaults::synchronize();
        // The background row waits for the end-of-turn write instead of forcing it with
        // synchronize.
        QTRY_VERIFY(UserDefaults::fileWriteCount() > before);
        path = UserDefaults::filePath();
    } else if (file == "archive") {
        QVERIFY(Archive::write("tab_bar_name", QVariant(QStringLiteral("x"))));
        path = Archive::filePath("tab_bar_name");
    } else if (file == "archive later") {
        QVERIFY(Archive::writeLater("tab_bar_name", QVariant(QStringLiteral("x"))));
        SecureFile::flush();
        path = Archive::filePath("tab_bar_name");
    } else if (file == "keychain") {
        QVERIFY(Keychain::set("Lumeno", "imsi", "X"));
        SecureFile::flush();
        path = Keychain::filePath();
    } else if (file == "kUser.json") {
        QVERIFY(KorBusinessContext::writeUserRecord(QJsonObject{{"id", "7"}}));
        SecureFile::flush();
        path = KorBusinessContext::userFilePath();
    } else if (file == "kCookie.json") {
        path = AppPaths::documentFile(file);
        QVERIFY(SecureFile::write(path, "{}"));
    } else if (file == "banner") {
        const QString name = BannerImageCache::fileName("http://127.0.0.1/banner.png");
        QVERIFY(BannerImageCache::write(name, "PNG"));
        SecureFile::flush();
        path = BannerImageCache::filePath(name);
    }
    CreationModes::stop();

    QVERIFY(QFile::exists(path));
    const QList<CreationModes::Created> created = CreationModes::created();
    // At least one file must have been seen, so an empty watch cannot pass; each creation must be
    // 0600 for a file and 0700 for a folder.
    QVERIFY(std::any_of(created.cbegin(), created.cend(), [](const auto &c) { return !c.folder; }));
    for (const CreationModes::Created &c : created)
        QVERIFY2(c.mode == (c.folder ? 0700u : 0600u),
                 qPrintable(QStringLiteral("%1 created %2").arg(c.path).arg(c.mode, 0, 8)));
    // the folders that were there already are narrowed too
    for (QString folder = QFileInfo(path).absolutePath(); folder.startsWith(root + '/');
         folder = QFileInfo(folder).absolutePath())
        QCOMPARE(QFile::permissions(folder) & 0x7077, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TestStorage::leftoversOfAKilledWriteAreRemoved_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("ageSecs");
    QTest::addColumn<bool>("removed");
    // A leftover is a non-empty name, .tmp- and lower-case base-36 digits; at an hour or two
    // minutes old it is removed, at five seconds it is kept as a write still running.
    QTest::newRow("old temporary") << "kUser.json.tmp-3w5e11264sgsf" << 3600 << true;
    QTest::newRow("hidden old temporary") << ".keychain.json.tmp-9" << 120 << true;
    QTest::newRow("another run's write under way") << "kUser.json.tmp-3w5e11264sgsf" << 5 << false;
    QTest::newRow("the file itself") << "kUser.json" << 3600 << false;
    QTest::newRow("a name that only looks alike") << "notes.tmp-old.txt" << 3600 << false;
    QTest::newRow("too long to be ours") << "a.tmp-0123456789abcdef" << 3600 << false;
    // Up to thirteen digits are accepted: 0123456789abc is removed, while one digit more or
    // upper-case letters keep the file.
    QTest::newRow("the longest number") << "a.tmp-0123456789abc" << 3600 << true;
    QTest::newRow("one digit more") << "a.tmp-0123456789abcd" << 3600 << false;
    QTest::newRow("no number") << "a.tmp-" << 3600 << false;
    QTest::newRow("no name before the mark") << ".tmp-3w5e1" << 3600 << false;
    QTest::newRow("not base 36 as written") << "a.tmp-3W5E1" << 3600 << false;
}

void TestStorage::leftoversOfAKilledWriteAreRemoved()
{
    QFETCH(QString, name);
    QFETCH(int, ageSecs);
    QFETCH(bool, removed);
    const QString path = AppPaths::documents() + "/" + name;
    // The file is made by SecureFile::write, then its modification time is set ageSecs seconds
    // back so removeLeftovers judges its age.
    QVERIFY(SecureFile::write(path, "{}"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-ageSecs), QFileDevice::FileModificationTime));
    file.close();
    SecureFile::removeLeftovers(AppPaths::documents());
    QCOMPARE(!QFile::exists(path), removed);
}

QTEST_GUILESS_MAIN(TestStorage)
#include "tst_storage.moc"
