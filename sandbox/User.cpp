/*
 * Decides whether a device belongs to an account, builds the key that signs the game pages and the
 * record that login replies carry, and turns id text into the stores' row key.
 */
#include "sandbox/User.h"

#include "protocol/ApiNames.h"
#include "protocol/Crypto.h"

namespace Sandbox {

bool User::isOwnDevice(const QString &deviceImei, const QString &deviceImsi) const
{
    if (deviceImei.isEmpty())
        return false;
    // When the account has an imsi, only the imsi decides and the imei is ignored. An account with
    // neither accepts any non-empty imei.
    if (!imsi.isEmpty())
        return deviceImsi == imsi;
    return imei.isEmpty() || deviceImei == imei;
}

QString User::signOnKey() const
{
    if (!isVisitor())
        return passwordDigest;
    // A visitor's key is the MD5 hex of a fixed prefix, the id and the bound imei, so it changes
    // whenever the imei changes, and it is empty when there is none.
    return imei.isEmpty() ? QString() : Crypto::md5Hex(QStringLiteral("pages:") + id + u':' + imei);
}

QJsonObject User::toRecord() const
{
    QJsonObject o;
    o.insert(UserField::id, id);
    o.insert(UserField::mobile, isVisitor() ? QString() : mobile);
    o.insert(UserField::password, signOnKey());
    o.insert(UserField::nickname, nickname);
    o.insert(UserField::qq, qq);
    o.insert(UserField::alipay, alipay);
    o.insert(UserField::level, level);
    o.insert(UserField::signCount, signCount);
    o.insert(UserField::pointsCount, pointsCount);
    o.insert(UserField::availablePointsCount, availablePointsCount);
    o.insert(UserField::tasksCount, tasksCount);
    o.insert(UserField::exchangedCount, exchangedCount);
    o.insert(UserField::exchangedPointsCount, exchangedPointsCount);
    o.insert(UserField::refererCount, refererCount);
    o.insert(UserField::spreadCount, spreadCount);
    o.insert(UserField::spreadValid, spreadValid);
    o.insert(UserField::referer, referer.isEmpty() ? UserField::noReferer : referer);
    return o;
}

qint64 userIdNumber(const QString &id)
{
    bool ok = false;
    const qint64 n = id.toLongLong(&ok);
    // Text that toLongLong rejects, empty text included, maps to -1, which no row id matches
    // because ids start at 10001.
    return ok ? n : -1;
}

} // namespace Sandbox
