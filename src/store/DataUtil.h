#pragma once

#include <QString>
#include <QVariant>
#include <optional>

// The application's small persistent store: user defaults, archive files in Documents and
// keychain items of the application's service.
class DataUtil
{
public:
    // A missing value removes the entry.
    static void wrtiteString(const std::optional<QString> &value, const QString &key);
    static std::optional<QString> readString(const QString &key);
    static void wrtiteInteger(qint64 value, const QString &key);
    static qint64 readInteger(const QString &key); // 0 when absent
    static void removeString(const QString &key);
    static void removeKey(const QString &key);

    static void wrtiteObject(const QVariant &object, const QString &key);
    static std::optional<QVariant> readObject(const QString &key);

    static void setKeychain(const QString &key, const QString &value);
    static std::optional<QString> getKeychain(const QString &key);

    // Stores "imei" only the first time.
    static void setImei(const QString &deviceId);
    // Stores the current device id as "check_imei" when there is none yet.
    static void setCheckKeyImei();
    // The device-change counter: 1 when the device id changed more than once in this run.
    static int checkKeychainIDfa();
};
