#include "platform/Device.h"

#include "platform/AppPaths.h"
#include "platform/SecureFile.h"
#include "platform/Singletons.h"
#include "platform/TextNumber.h"

#include <QNetworkInterface>
#include <QUuid>
#include <memory>

using namespace Qt::StringLiterals;

namespace {
Device::LinkAddress primaryInterfaceAddress(const QString &)
{
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &iface : interfaces) {
        const auto flags = iface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        const QByteArray bytes = QByteArray::fromHex(iface.hardwareAddress().remove(u':').toLatin1());
        if (bytes.size() == 6)
            return {bytes, Device::LinkAddressFailure::None};
    }
    return {{}, Device::LinkAddressFailure::NoInterface};
}

QString readOrCreate(const QString &name, bool renew)
{
    const QString path = AppPaths::deviceDir() + u'/' + name;
    if (!renew) {
        if (const auto bytes = SecureFile::read(path)) {
            const QString text = QString::fromLatin1(*bytes).trimmed();
            if (!QUuid::fromString(text).isNull())
                return text.toUpper();
        }
    }
    const QString fresh = Device::newUuidText();
    SecureFile::write(path, fresh.toLatin1());
    return fresh;
}
} // namespace

Device &Device::instance()
{
    static std::unique_ptr<Device> d;
    if (!d) {
        d.reset(new Device);
        Singletons::onReset([] { d.reset(); });
    }
    return *d;
}

Device::Device() : m_linkAddress(primaryInterfaceAddress) {}

QSize Device::screenBounds() const { return m_model == Model::IPhone4 ? QSize(320, 480) : QSize(320, 568); }
QSize Device::currentMode() const { return screenBounds() * 2; }
int Device::systemMajorVersion() const { return static_cast<int>(TextNumber::leadingInteger(m_systemVersion)); }

QString Device::advertisingIdentifier() const { return readOrCreate(u"advertising-identifier"_s, false); }
void Device::resetAdvertisingIdentifier() { readOrCreate(u"advertising-identifier"_s, true); }
QString Device::sharedDeviceIdentifier() const { return readOrCreate(u"shared-device-identifier"_s, false); }

Device::LinkAddress Device::linkAddress(const QString &interfaceName) const { return m_linkAddress(interfaceName); }

QString Device::newUuidText() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }
