#pragma once

#include <QJsonObject>
#include <QString>

namespace Sandbox {

// One account of the service. A visitor has no mobile number and is bound to its device.
struct User {
    QString id;
    QString mobile;
    QString passwordDigest; // upper-case MD5 hex of the password, as the client sends it
    QString nickname;
    QString qq;
    QString alipay;
    qint64 level = 1;
    qint64 signCount = 0;
    qint64 pointsCount = 0;
    qint64 availablePointsCount = 0;
    qint64 tasksCount = 0;
    qint64 exchangedCount = 0;
    qint64 exchangedPointsCount = 0;
    qint64 refererCount = 0;
    qint64 spreadCount = 0;
    qint64 spreadValid = 0;
    QString referer; // inviter's id; empty when none ("-1" in replies)
    QString imei;    // the bound device; empty when none
    QString imsi;
    QString phoneModel;
    bool banned = false;

    bool isVisitor() const { return mobile.isEmpty(); }
    // Whether a device that names itself so is the account's own. Its shared identifier
    // stays when the advertising identifier is reset; the imei counts only where that is unknown.
    bool isOwnDevice(const QString &deviceImei, const QString &deviceImsi) const;
    // What the client signs the game pages with: the password digest. A visitor has none, and
    // an empty key would let anyone sign for it from its id: its key is made from its device,
    // which signs it in (empty without one).
    QString signOnKey() const;
    // The user record as login replies carry it: every field the client reads, numbers
    // as JSON numbers, "mobile" empty for a visitor and "password" its sign-on key.
    QJsonObject toRecord() const;
};

// A user id text as the database's row key; -1 for a text that is not a number.
qint64 userIdNumber(const QString &id);

} // namespace Sandbox
