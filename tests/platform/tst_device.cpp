/*
 * Tests the identifiers and screen values of Device, with a new TestEnv for each test. Both
 * identifiers must be upper-case UUIDs. The advertising identifier must survive
 * Singletons::resetAll and change on reset, while the shared one does not follow it. The screen
 * test checks the default point and pixel sizes, the change after setModel, and the major version
 * taken from the system version string.
 */
#include "TestEnv.h"

#include "platform/Device.h"
#include "platform/Singletons.h"

#include <QRegularExpression>
#include <QtTest>

class TestDevice : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_env = std::make_unique<TestEnv>(); }
    void cleanup() { m_env.reset(); }

    void advertisingIdentifierIsPersistentUpperCaseUuid();
    void resetGivesNewAdvertisingIdentifier();
    void sharedIdentifierIsIndependentAndPersistent();
    void screenAndSystemVersion();

private:
    std::unique_ptr<TestEnv> m_env;
};

// Upper-case hex in 8-4-4-4-12 groups only; lower-case digits fail the match.
static const QRegularExpression kUuid(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));

void TestDevice::advertisingIdentifierIsPersistentUpperCaseUuid()
{
    const QString id = Device::instance().advertisingIdentifier();
    QVERIFY2(kUuid.match(id).hasMatch(), qPrintable(id));
    // resetAll rebuilds the singletons, so the same identifier has to come back from stored state.
    Singletons::resetAll();
    QCOMPARE(Device::instance().advertisingIdentifier(), id);
}

void TestDevice::resetGivesNewAdvertisingIdentifier()
{
    const QString before = Device::instance().advertisingIdentifier();
    Device::instance().resetAdvertisingIdentifier();
    const QString after = Device::instance().advertisingIdentifier();
    QVERIFY(kUuid.match(after).hasMatch());
    QVERIFY(after != before);
}

void TestDevice::sharedIdentifierIsIndependentAndPersistent()
{
    const QString shared = Device::instance().sharedDeviceIdentifier();
    QVERIFY(kUuid.match(shared).hasMatch());
    QVERIFY(shared != Device::instance().advertisingIdentifier());
    // Resetting the advertising identifier leaves the shared one as it was.
    Device::instance().resetAdvertisingIdentifier();
    QCOMPARE(Device::instance().sharedDeviceIdentifier(), shared);
}

void TestDevice::screenAndSystemVersion()
{
    Device &d = Device::instance();
    // The default model is 320x568 points on 640x1136 pixels, twice the point size each way.
    QCOMPARE(d.screenBounds(), QSize(320, 568));
    QCOMPARE(d.currentMode(), QSize(640, 1136));
    d.setModel(Device::Model::IPhone4);
    QCOMPARE(d.screenBounds(), QSize(320, 480));
    QCOMPARE(d.systemVersion(), QStringLiteral("7.1"));
    // The major version is the part before the dot: "7.1" gives 7, and after setSystemVersion
    // "6.1" gives 6.
    QCOMPARE(d.systemMajorVersion(), 7);
    d.setSystemVersion("6.1");
    QCOMPARE(d.systemMajorVersion(), 6);
}

QTEST_GUILESS_MAIN(TestDevice)
#include "tst_device.moc"
