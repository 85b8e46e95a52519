#include "store/DataUtil.h"

#include "platform/Archive.h"
#include "platform/Keychain.h"
#include "platform/Log.h"
#include "platform/TextNumber.h"
#include "platform/UserDefaults.h"
#include "store/AppConfig.h"
#include "store/KorConfigDeviceInfo.h"

using namespace Qt::StringLiterals;

namespace {
// The session goes to the disk writer at once, in order with the cookie and the user record,
// so that no keyed request leaves before it is stored; other values wait for the end of the
// event loop's turn.
void keepSessionAtOnce(const QString &key)
{
    if (key == u"session_id"_s || key == u"cookiePath"_s)
        UserDefaults::handOver();
}
} // namespace

void DataUtil::wrtiteString(const std::optional<QString> &value, const QString &key)
{
    if (value)
        UserDefaults::setString(key, *value);
    else
        UserDefaults::remove(key);
    keepSessionAtOnce(key);
}

std::optional<QString> DataUtil::readString(const QString &key) { return UserDefaults::string(key); }
void DataUtil::wrtiteInteger(qint64 value, const QString &key)
{
    UserDefaults::setInteger(key, value);
    keepSessionAtOnce(key);
}
qint64 DataUtil::readInteger(const QString &key) { return UserDefaults::integer(key); }
void DataUtil::removeString(const QString &key) { removeKey(key); }
void DataUtil::removeKey(const QString &key)
{
    UserDefaults::remove(key);
    keepSessionAtOnce(key);
}

void DataUtil::wrtiteObject(const QVariant &object, const QString &key)
{
    // Handed to the disk writer: the cookie and the unsent scores are on disk before any
    // request or wall step that follows, which waits for them.
    if (!Archive::writeLater(key, object))
        Log::write(u"archive write failed: "_s + key);
}

std::optional<QVariant> DataUtil::readObject(const QString &key) { return Archive::read(key); }

void DataUtil::setKeychain(const QString &key, const QString &value)
{
    Keychain::set(AppConfig::instance().keychainService, key, value);
}

std::optional<QString> DataUtil::getKeychain(const QString &key)
{
    return Keychain::get(AppConfig::instance().keychainService, key);
}

void DataUtil::setImei(const QString &deviceId)
{
    if (!readString(u"imei"_s))
        wrtiteString(deviceId, u"imei"_s);
}

void DataUtil::setCheckKeyImei()
{
    if (!getKeychain(u"check_imei"_s))
        setKeychain(u"check_imei"_s, KorConfigDeviceInfo::getDeviceID());
}

int DataUtil::checkKeychainIDfa()
{
    const QString imsi = getKeychain(u"imsi"_s).value_or(QString());
    if (!getKeychain(imsi)) {
        setKeychain(imsi, u"d"_s);
        setKeychain(u"tmp_idfa_count"_s, u"1"_s);
        return 0;
    }
    const QString current = KorConfigDeviceInfo::getDeviceID();
    if (getKeychain(u"check_imei"_s) == current)
        return 0;
    const qint64 n = TextNumber::leadingInteger(getKeychain(u"tmp_idfa_count"_s).value_or(QString()));
    Log::write(u"c2 %1"_s.arg(n + 1));
    if (n > 1)
        return 1;
    setKeychain(u"tmp_idfa_count"_s, QString::number(n + 1));
    setKeychain(u"check_imei"_s, current);
    return 0;
}
