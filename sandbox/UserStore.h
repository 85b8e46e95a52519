#pragma once

#include "sandbox/User.h"

#include <QList>
#include <optional>

namespace Sandbox {

class SqliteDb;

// A user someone invited: who, since when, the reward the inviter had for it and the points
// the invitee has earned.
struct Invitee {
    QString id;
    qint64 joinedMSecs = 0;
    qint64 reward = 0;
    qint64 pointsCount = 0;
};

// The accounts table. Every call locks the connection itself.
class UserStore
{
public:
    explicit UserStore(SqliteDb &db)
        : m_db(db)
    {
    }

    bool createSchema();

    std::optional<User> byId(const QString &id);
    std::optional<User> byMobile(const QString &mobile);
    std::optional<User> visitorByImei(const QString &imei);
    // Stores a new account and returns it with its id; nullopt when the mobile number is taken.
    std::optional<User> create(const User &user);
    bool setBanned(const QString &id, bool banned);
    bool setPasswordDigest(const QString &id, const QString &digest);
    // The inviter counts one invitation more; the invitee is kept with its time and the
    // inviter's reward for it.
    bool recordReferral(const QString &refererId, const QString &inviteeId, qint64 nowMSecs, qint64 reward = 0);
    // The accounts whose inviter is the user, newest first.
    QList<Invitee> invitees(const QString &refererId);
    // The profile fields anyone may change.
    bool setProfile(const QString &id, const QString &nickname, const QString &qq, const QString &alipay);
    // A visitor account takes a mobile number and a password digest (and its profile), after
    // which it signs in with them.
    enum class BindResult { Bound, Taken, NotVisitor, Failed };
    BindResult bindMobile(const User &bound);

    // A game's win (or, negative, its loss) on the spendable and total points, no task counted;
    // sums stop at the ends of their range. The new spendable points, or nullopt (nothing
    // changed) for an unknown user or a loss above the spendable points.
    std::optional<qint64> settleGame(const QString &id, qint64 points);
    // Adds to the spendable and total points and counts one task (caller holds the lock).
    static bool addPointsLocked(SqliteDb &db, const QString &id, qint64 points);

private:
    std::optional<User> selectOne(const char *where, const QString &value);

    SqliteDb &m_db;
};

} // namespace Sandbox
