/*
 * Exercises DataUtil's stored strings, integers and objects, its keychain, and DeviceIdentity's
 * launch refresh, with each Qt Test function running on its own TestEnv. A launch refresh writes
 * the device identifiers into both the stored values and the keychain and sets tmp_idfa_count to
 * "1". checkKeychainIDfa then compares the current advertising identifier with check_imei and
 * counts changes. Calling Singletons::resetAll and then refreshAtLaunch acts as a relaunch, and
 * the tests use it to bring the count back to "1".
 */
#include "TestEnv.h"

#include "platform/AppPaths.h"
#include "platform/Device.h"
#include "platform/Singletons.h"
#include "store/DataUtil.h"
#include "store/DeviceIdentity.h"

#include <QFile>
#include <QtTest>

// The device-change counter, driven through launches and advertising-id resets.
class TestDataUtil : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls init before every test function and cleanup after it, so each test function
    // gets a TestEnv of its own that is destroyed before the next one is made.
    void init() { m_env = std::make_unique<TestEnv>(); }
    void cleanup() { m_env.reset(); }

    void stringsIntegersAndObjects();
    void setImeiKeepsTheFirst();
    void launchStoresIdentifiers();
    void relaunchAfterIdReset();
    void deviceChangeCounter();

private:
    static QString kc(const char *key) { return DataUtil::getKeychain(QString::fromLatin1(key)).value_or("<none>"); }
    std::unique_ptr<TestEnv> m_env;
};

void TestDataUtil::stringsIntegersAndObjects()
{
    DataUtil::wrtiteString(QString("x"), "taskName");
    QCOMPARE(DataUtil::readString("taskName"), std::optional<QString>("x"));
    DataUtil::wrtiteString(std::nullopt, "taskName"); // a missing value removes the entry
    QVERIFY(!DataUtil::readString("taskName"));
    // A key that was never written reads as 0, not as a missing value.
    QCOMPARE(DataUtil::readInteger("never"), 0);
    DataUtil::wrtiteInteger(2, "is_login_point");
    QCOMPARE(DataUtil::readInteger("is_login_point"), 2);
    DataUtil::wrtiteObject(QStringList{"26", "27"}, "taskkeys");
    // The value reads back at once, before the archive file is waited for, so reads do not depend
    // on the background write having finished.
    QCOMPARE(DataUtil::readObject("taskkeys")->toStringList(), QStringList({"26", "27"}));
    QTRY_VERIFY(QFile::exists(AppPaths::documents() + "/archivetaskkeys.dat")); // written off the main thread
    // An object key that was never written reads as no value.
    QVERIFY(!DataUtil::readObject("taskList"));
}

void TestDataUtil::setImeiKeepsTheFirst()
{
    DataUtil::setImei("FIRST");
    DataUtil::setImei("SECOND");
    // setImei stores only when no imei is stored yet, so the later "SECOND" is ignored.
    QCOMPARE(DataUtil::readString("imei"), std::optional<QString>("FIRST"));
}

void TestDataUtil::launchStoresIdentifiers()
{
    // Both values are set before the refresh to show that refreshAtLaunch removes them.
    DataUtil::wrtiteString(QString("1765540000"), "system_offer_time");
    DataUtil::wrtiteString(QString("1765540000"), "taskActivity");
    DeviceIdentity::refreshAtLaunch();
    const QString idfa = Device::instance().advertisingIdentifier();
    const QString shared = Device::instance().sharedDeviceIdentifier();
    QVERIFY(!DataUtil::readString("system_offer_time"));
    QVERIFY(!DataUtil::readString("taskActivity"));
    // The stored imei takes the advertising identifier and imsi takes the shared identifier; the
    // keychain mirrors them as imsi and check_imei, with the change count starting at "1".
    QCOMPARE(DataUtil::readString("imei"), std::optional<QString>(idfa));
    QCOMPARE(DataUtil::readString("imsi"), std::optional<QString>(shared));
    QCOMPARE(kc("imsi"), shared);
    QCOMPARE(kc("check_imei"), idfa);
    QCOMPARE(kc("tmp_idfa_count"), QString("1"));
    // Its start only: the whole identifier would tie the logs to the device.
    QVERIFY(m_env->logLines().contains("imsi=" + shared.left(8) + "..."));
    // Beyond the shortened form, the full shared identifier appears in no log line.
    QVERIFY(!m_env->logLines().join('\n').contains(shared));
}

void TestDataUtil::relaunchAfterIdReset()
{
    DeviceIdentity::refreshAtLaunch();
    const QString first = Device::instance().advertisingIdentifier();
    // The count is raised and the identifier reset before the relaunch, so the relaunch must both
    // keep the earlier ids and bring the count back down.
    DataUtil::setKeychain("tmp_idfa_count", "2");
    Device::instance().resetAdvertisingIdentifier();
    Singletons::resetAll();
    DeviceIdentity::refreshAtLaunch();
    // setImei keeps the first value, so the imei stored before the reset survives the relaunch.
    QCOMPARE(DataUtil::readString("imei"), std::optional<QString>(first));
    QCOMPARE(kc("check_imei"), first); // so the counter sees the change
    QCOMPARE(kc("tmp_idfa_count"), QString("1"));
}

void TestDataUtil::deviceChangeCounter()
{
    DeviceIdentity::refreshAtLaunch();
    const QString imsi = kc("imsi");

    // Fresh install: no marker yet.
    QCOMPARE(DataUtil::checkKeychainIDfa(), 0);
    // The first check writes the marker text "d" under a keychain key equal to the imsi value.
    QCOMPARE(kc(imsi.toLatin1().constData()), QString("d"));
    // Same id.
    QCOMPARE(DataUtil::checkKeychainIDfa(), 0);
    QCOMPARE(DataUtil::checkKeychainIDfa(), 0);

    // A first change in this run is accepted.
    Device::instance().resetAdvertisingIdentifier();
    const QString second = Device::instance().advertisingIdentifier();
    // The first change is accepted: the call still returns 0, check_imei moves to the new
    // identifier, and the count goes from "1" to "2".
    QCOMPARE(DataUtil::checkKeychainIDfa(), 0);
    QCOMPARE(kc("check_imei"), second);
    QCOMPARE(kc("tmp_idfa_count"), QString("2"));
    QCOMPARE(DataUtil::checkKeychainIDfa(), 0);

    // A second change in the same run is refused, and stays refused.
    Device::instance().resetAdvertisingIdentifier();
    // With the count already at "2", a further change returns 1 and check_imei is not updated, so
    // every later call sees the same mismatch.
    QCOMPARE(DataUtil::checkKeychainIDfa(), 1);
    QCOMPARE(DataUtil::checkKeychainIDfa(), 1);
    QCOMPARE(kc("check_imei"), second);
    // The refusal writes this log line.
    QVERIFY(m_env->logLines().contains("c2 3"));

    // Until the next launch resets the count.
    Singletons::resetAll();
    DeviceIdentity::refreshAtLaunch();
    // After the relaunch the count is back at "1", so the same changed identifier is now accepted
    // and written to check_imei.
    QCOMPARE(DataUtil::checkKeychainIDfa(), 0);
    QCOMPARE(kc("check_imei"), Device::instance().advertisingIdentifier());
}

QTEST_GUILESS_MAIN(TestDataUtil)
#include "tst_datautil.moc"
