/*
 * Models the phone as a lazily created singleton that a Singletons reset drops. Identifiers are
 * read from the device folder through SecureFile, or generated and written there, then cached per
 * name for the process. The link address comes from a replaceable provider; by default it is the
 * first interface that is up, not loopback, and has a six-byte hardware address.
 */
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
// The interface name is ignored: the first matching interface answers for any name.
Device::LinkAddress primaryInterfaceAddress(const QString &)
{
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &iface : interfaces) {
        const auto flags = iface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        // Colon-separated hex text becomes raw bytes; interfaces without a six-byte address are
        // skipped.
        const QByteArray bytes = QByteArray::fromHex(iface.hardwareAddress().remove(u':').toLatin1());
        if (bytes.size() == 6)
            return {bytes, Device::LinkAddressFailure::None};
    }
    return {{}, Device::LinkAddressFailure::NoInterface};
}

// The identifier kept in the device folder under `name`; a missing or broken one is replaced.
// `stored` tells whether the value is in the folder now.
QString readOrCreate(const QString &name, bool renew, bool *stored)
{
    const QString path = AppPaths::deviceDir() + u'/' + name;
    if (!renew) {
        if (const auto bytes = SecureFile::read(path)) {
            const QString text = QString::fromLatin1(*bytes).trimmed();
            // Text that does not parse as a UUID counts as broken and falls through to a new one.
            if (!QUuid::fromString(text).isNull()) {
                *stored = true;
                return text.toUpper();
            }
        }
    }
    const QString fresh = Device::newUuidText();
    *stored = SecureFile::write(path, fresh.toLatin1());
    return fresh;
}
} // namespace

Device &Device::instance()
{
    static std::unique_ptr<Device> d;
    if (!d) {
        d.reset(new Device);
        // The registered callback clears d, so a later instance() builds a new Device.
        Singletons::onReset([] { d.reset(); });
    }
    return *d;
}

Device::Device()
    : m_linkAddress(primaryInterfaceAddress)
{
}

// Only IPhone4 gets 320x480 points; currentMode doubles these to pixels.
QSize Device::screenBounds() const { return m_model == Model::IPhone4 ? QSize(320, 480) : QSize(320, 568); }
QSize Device::currentMode() const { return screenBounds() * 2; }
// For example, "7.1" gives 7.
int Device::systemMajorVersion() const { return static_cast<int>(TextNumber::leadingInteger(m_systemVersion)); }

QString Device::identifier(const QString &name, bool renew, bool *stored) const
{
    // Once handed out, an identifier stays the same for the process, whatever happens to
    // its file; only a reset replaces it.
    Identifier &known = m_identifiers[name];
    if (known.value.isEmpty() || renew)
        known.value = readOrCreate(name, renew, &known.stored);
    if (stored)
        *stored = known.stored;
    return known.value;
}

QString Device::advertisingIdentifier() const { return identifier(u"advertising-identifier"_s, false, nullptr); }
void Device::resetAdvertisingIdentifier() { identifier(u"advertising-identifier"_s, true, nullptr); }
QString Device::sharedDeviceIdentifier() const { return identifier(u"shared-device-identifier"_s, false, nullptr); }

bool Device::loadIdentifiers()
{
    bool advertising = false;
    bool shared = false;
    identifier(u"advertising-identifier"_s, false, &advertising);
    identifier(u"shared-device-identifier"_s, false, &shared);
    // Both calls run even when the first fails, so each identifier gets created.
    return advertising && shared;
}

Device::LinkAddress Device::linkAddress(const QString &interfaceName) const { return m_linkAddress(interfaceName); }

QString Device::newUuidText() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }
