#pragma once

#include <QString>

namespace Sandbox {

class SqliteDb;

// The reward for logging in, booked once per user and day.
class LoginRewardStore
{
public:
    explicit LoginRewardStore(SqliteDb &db)
        : m_db(db)
    {
    }

    bool createSchema();

    enum class ClaimResult { Credited, AlreadyClaimed, Failed };
    // Books the points on the account unless the user was rewarded on that day already.
    ClaimResult claim(const QString &userId, const QString &day, qint64 points, bool doubled, qint64 nowMSecs);

private:
    SqliteDb &m_db;
};

} // namespace Sandbox
