#pragma once

#include <QByteArray>
#include <QHash>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>

// The phone the application runs on: screen, system version, identifiers.
class Device
{
public:
    enum class Model { IPhone4, IPhone5 };

    // Where reading an interface's link-level address can fail, in the order it is tried.
    enum class LinkAddressFailure { None, NoInterface, InterfaceListQuery, BufferAllocation, MessageQuery };
    struct LinkAddress {
        QByteArray bytes; // six bytes when failure is None
        LinkAddressFailure failure = LinkAddressFailure::None;
    };
    using LinkAddressProvider = std::function<LinkAddress(const QString &interfaceName)>;

    static Device &instance();

    Model model() const { return m_model; }
    void setModel(Model model) { m_model = model; }
    QSize screenBounds() const; // points
    QSize currentMode() const;  // pixels
    QString modelName() const { return QStringLiteral("iPhone"); }
    bool isPad() const { return false; }

    QString systemVersion() const { return m_systemVersion; }
    void setSystemVersion(const QString &version) { m_systemVersion = version; }
    int systemMajorVersion() const;

    // Persistent upper-case UUID text in the device folder; reset gives a new one.
    QString advertisingIdentifier() const;
    void resetAdvertisingIdentifier();

    // The identifier shared between the firm's applications; persistent in the device folder.
    QString sharedDeviceIdentifier() const;
    // Reads both identifiers, creating and storing the missing ones; false when one could not
    // be stored, since the next launch would then see another device.
    bool loadIdentifiers();

    // "en0" stands for the machine's primary interface.
    LinkAddress linkAddress(const QString &interfaceName) const;
    void setLinkAddressProvider(LinkAddressProvider provider) { m_linkAddress = std::move(provider); }

    static QString newUuidText(); // upper case, 36 characters

private:
    Device();
    QString identifier(const QString &name, bool renew, bool *stored) const;
    struct Identifier {
        QString value;
        bool stored = false;
    };
    mutable QHash<QString, Identifier> m_identifiers;
    Model m_model = Model::IPhone5;
    QString m_systemVersion = QStringLiteral("7.1");
    LinkAddressProvider m_linkAddress;
};
