/*
 * Builds the client's identifying strings. The device id comes from the advertising identifier,
 * from the "en0" hardware address, or from a random id kept in the keychain. Tokens append 35
 * random alphabet characters to ClientToken's scrambled time and base64 the result. The finish
 * token adds a double digest of the session id, and the sign-on string hides the user id among
 * random characters. The run's session id lives in a global static that can outlive other statics,
 * and the cookie file is read only when no session id was set.
 */
#include "store/KorConfigDeviceInfo.h"

#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/SecureFile.h"
#include "protocol/ClientToken.h"
#include "protocol/Crypto.h"
#include "protocol/ProtocolDefaults.h"
#include "store/AppConfig.h"
#include "store/CommonFunc.h"
#include "store/DataUtil.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {
// Random::bounded(36) picks an index into the 36-character token alphabet.
QChar randomTokenChar() { return QChar::fromLatin1(Protocol::kTokenAlphabet[Random::bounded(36)]); }

// Turns a link-address failure into the text that is logged with it; None gives the empty text.
QString linkAddressFailureText(Device::LinkAddressFailure f)
{
    switch (f) {
    case Device::LinkAddressFailure::NoInterface:
        return u"if_nametoindex failure"_s;
    case Device::LinkAddressFailure::InterfaceListQuery:
        return u"sysctl mgmtInfoBase failure"_s;
    case Device::LinkAddressFailure::BufferAllocation:
        return u"buffer allocation failure"_s;
    case Device::LinkAddressFailure::MessageQuery:
        return u"sysctl msgBuffer failure"_s;
    case Device::LinkAddressFailure::None:
        break;
    }
    return {};
}

// One id per device for when no real one can be read, so such devices stay apart.
QString fallbackDeviceId()
{
    const QString key = u"fallback_device_id"_s;
    // An empty stored value counts as missing, so a fresh id replaces it.
    if (const auto stored = DataUtil::getKeychain(key); stored && !stored->isEmpty())
        return *stored;
    const QString fresh = Device::newUuidText();
    DataUtil::setKeychain(key, fresh);
    return fresh;
}
} // namespace

QString KorConfigDeviceInfo::md5(const QString &text) { return Crypto::md5Hex(text); }

QString KorConfigDeviceInfo::getDeviceID()
{
    Device &device = Device::instance();
    if (device.systemMajorVersion() > 5)
        return device.advertisingIdentifier();
    const Device::LinkAddress address = device.linkAddress(u"en0"_s);
    // Anything other than six address bytes counts as a failure, even when no failure code is set.
    if (address.failure != Device::LinkAddressFailure::None || address.bytes.size() != 6) {
        Log::write(u"device id: "_s + linkAddressFailureText(address.failure));
        return fallbackDeviceId();
    }
    // Six bytes print as colon-separated upper-case hex pairs, in the form "0A:1B:2C:3D:4E:5F".
    return QString::fromLatin1(address.bytes.toHex(':').toUpper());
}

QString KorConfigDeviceInfo::tokenWithTable(const std::array<int, 7> &table)
{
    QByteArray raw = ClientToken::scrambleTime(Clock::currentMSecsSinceEpoch(), table);
    for (int i = 0; i < 35; ++i)
        raw.append(randomTokenChar().toLatin1());
    return Crypto::base64Encode(raw);
}

QString KorConfigDeviceInfo::getCommonlyToken() { return tokenWithTable(AppConfig::instance().commonTimeTable); }
QString KorConfigDeviceInfo::getLoginToken() { return tokenWithTable(AppConfig::instance().loginTimeTable); }

namespace {
// The cookie jar clears it as it goes, which may be after this file's statics are gone.
Q_GLOBAL_STATIC(QString, runSessionId)
} // namespace

void KorConfigDeviceInfo::setRunSessionId(const QString &sessionId)
{
    // Once the global has been destroyed at exit, the value is dropped.
    if (!runSessionId.isDestroyed())
        *runSessionId = sessionId;
}

QString KorConfigDeviceInfo::getFinishToken()
{
    QString sessionId = runSessionId.isDestroyed() ? QString() : *runSessionId;
    // A session id set for this run wins over the one in the stored cookie file; with neither, the
    // digest is taken of the empty text.
    if (sessionId.isEmpty())
        if (const auto bytes = SecureFile::read(AppPaths::documentFile(u"kCookie.json"_s)))
            sessionId = QJsonDocument::fromJson(*bytes)
                            .object()
                            .value(QLatin1StringView(Protocol::kSessionCookieName))
                            .toString();
    return getCommonlyToken() + md5(md5(sessionId));
}

QString KorConfigDeviceInfo::randomString(int count, const QString &myUserID, int myMod)
{
    // Produces count + 30 characters. Positions 0, myMod, 2·myMod and so on take the next user id
    // character while any remain, and all other positions are random. With count 3, id "123" and
    // myMod 2, positions 0, 2 and 4 hold 1, 2 and 3 among 33 characters. When myMod is not
    // positive, every character is random.
    const int length = count + 30;
    QString out;
    out.reserve(length);
    qsizetype used = 0;
    for (int i = 0; i < length; ++i) {
        if (myMod > 0 && i % myMod == 0 && used < myUserID.size())
            out.append(myUserID.at(used++));
        else
            out.append(randomTokenChar());
    }
    return out;
}

QString KorConfigDeviceInfo::getSsoByUserID(const QString &userId, const QString &userPassword)
{
    // m is 2 or 3. The result joins the password, the id's length, m, the mixed string and a
    // double md5 of that string; for example, id "123" with m 2 puts "32" right after the
    // password.
    const int n = static_cast<int>(userId.size());
    const int m = 2 + static_cast<int>(Random::bounded(2));
    const QString r = randomString(n, userId, m);
    return userPassword + QString::number(n) + QString::number(m) + r + md5(md5(r));
}

std::optional<QString> KorConfigDeviceInfo::desData(const QByteArray &data, const QString &key, CCOperation op)
{
    const auto out = CommonFunc::des(
        data, key, op == CCOperation::Encrypt ? Crypto::DesOperation::Encrypt : Crypto::DesOperation::Decrypt);
    // Output beyond 1024 bytes is rejected exactly like a failed operation.
    if (!out || out->size() > 1024) {
        Log::write(u"des failed！"_s);
        return std::nullopt;
    }
    return QString::fromLatin1(out->toHex());
}
