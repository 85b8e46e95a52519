#include "TestEnv.h"

#include "platform/AppPaths.h"
#include "platform/Device.h"

#include <QDir>
#include <QFile>
#include <QtTest>

// The identifiers kept in the device folder are the device: one per device, also when the
// folder refuses to keep them, and a launch can tell that it does.
class TestDeviceIdentifiers : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_env = std::make_unique<TestEnv>(); }
    void cleanup() { m_env.reset(); }

    void storedOnLoad();
    void unstorableStaysOneForTheProcess_data();
    void unstorableStaysOneForTheProcess();

private:
    std::unique_ptr<TestEnv> m_env;
};

void TestDeviceIdentifiers::storedOnLoad()
{
    QVERIFY(Device::instance().loadIdentifiers());
    QVERIFY(QFile::exists(AppPaths::deviceDir() + "/advertising-identifier"));
    QVERIFY(QFile::exists(AppPaths::deviceDir() + "/shared-device-identifier"));
}

void TestDeviceIdentifiers::unstorableStaysOneForTheProcess_data()
{
    QTest::addColumn<QString>("blocked"); // the file that a folder of the same name blocks
    QTest::newRow("shared identifier") << "shared-device-identifier";
    QTest::newRow("advertising identifier") << "advertising-identifier";
}

void TestDeviceIdentifiers::unstorableStaysOneForTheProcess()
{
    QFETCH(QString, blocked);
    QVERIFY(QDir().mkpath(AppPaths::deviceDir() + "/" + blocked + "/in-the-way"));
    Device &device = Device::instance();
    QVERIFY(!device.loadIdentifiers());
    const QString shared = device.sharedDeviceIdentifier();
    const QString advertising = device.advertisingIdentifier();
    QVERIFY(!shared.isEmpty() && !advertising.isEmpty());
    QCOMPARE(device.sharedDeviceIdentifier(), shared);
    QCOMPARE(device.advertisingIdentifier(), advertising);
    QVERIFY(!device.loadIdentifiers());
}

QTEST_GUILESS_MAIN(TestDeviceIdentifiers)
#include "tst_deviceidentifiers.moc"
