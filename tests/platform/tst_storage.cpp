#include "TestEnv.h"

#include "platform/AppPaths.h"
#include "platform/Archive.h"
#include "platform/Keychain.h"
#include "platform/Singletons.h"
#include "platform/UserDefaults.h"

#include <QFile>
#include <QtTest>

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
    void keychainSurvivesDeletingTheApplication();
    void keychainIsOwnerOnly();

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
    const QString path = AppPaths::documents() + "/archivecookieObj.dat";
    QVERIFY(QFile::exists(path));
    QCOMPARE(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser),
             QFile::ReadOwner | QFile::WriteOwner);
}

void TestStorage::userDefaultsSurviveRestart()
{
    UserDefaults::setString("taskKey", "26");
    UserDefaults::setInteger("currentIndex", 3);
    UserDefaults::setFlag("kIsNotFirstRun", true);
    Singletons::resetAll();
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
    QCOMPARE(UserDefaults::integer("k"), expected);
    QCOMPARE(UserDefaults::integer("never"), 0);
}

void TestStorage::keychainSurvivesDeletingTheApplication()
{
    QVERIFY(Keychain::set("Lumeno", "check_imei", "ABC"));
    QVERIFY(Keychain::set("Lumeno", "check_imei", "DEF")); // replaces
    QVERIFY(Keychain::set("Other", "check_imei", "XYZ"));
    UserDefaults::setString("imei", "ABC");
    m_env->deleteApplicationHome();
    QVERIFY(!UserDefaults::string("imei"));
    QCOMPARE(Keychain::get("Lumeno", "check_imei"), std::optional<QString>("DEF"));
    QCOMPARE(Keychain::get("Other", "check_imei"), std::optional<QString>("XYZ"));
    QVERIFY(!Keychain::get("Lumeno", "missing"));
}

void TestStorage::keychainIsOwnerOnly()
{
    QVERIFY(Keychain::set("Lumeno", "imsi", "X"));
    QVERIFY(!Keychain::filePath().startsWith(AppPaths::home()));
    QCOMPARE(QFile::permissions(Keychain::filePath()) & ~(QFile::ReadUser | QFile::WriteUser),
             QFile::ReadOwner | QFile::WriteOwner);
}

QTEST_GUILESS_MAIN(TestStorage)
#include "tst_storage.moc"
