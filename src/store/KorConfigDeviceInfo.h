#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <optional>

// Device identity, digests, the client tokens, the web sign-on string and DES.
class KorConfigDeviceInfo
{
public:
    enum class CCOperation { Encrypt, Decrypt };

    static QString md5(const QString &text); // 32 upper-case hex digits
    // The advertising identifier (systems above 5) or the "en0" address; never a failure
    // text: where no id can be had, a random id kept in the keychain stands in.
    static QString getDeviceID();
    static QString getCommonlyToken(); // 64 characters
    static QString getLoginToken();    // 64 characters
    static QString getFinishToken();   // 96 characters: a common token + md5(md5(session id))
    // A session this run was given after the stored one (a plain re-login's, which is not
    // stored): requests carry it, so the finish token is made from it. Empty clears it.
    static void setRunSessionId(const QString &sessionId);
    static QString getSsoByUserID(const QString &userId, const QString &userPassword);
    static QString randomString(int count, const QString &myUserID, int myMod);
    // Lower-case hex of the output, nullopt on failure or output beyond 1024 bytes.
    static std::optional<QString> desData(const QByteArray &data, const QString &key, CCOperation op);

    static QString tokenWithTable(const std::array<int, 7> &table);
};
