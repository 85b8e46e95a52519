/*
 * Books a day's login reward by inserting a row per user and day, in the same transaction that
 * adds the points, so the record and the points commit or roll back together.
 */
#include "sandbox/LoginRewardStore.h"

#include "sandbox/SqliteDb.h"
#include "sandbox/User.h"
#include "sandbox/UserStore.h"

namespace Sandbox {

bool LoginRewardStore::createSchema()
{
    auto lock = m_db.lock();
    return m_db.exec("CREATE TABLE IF NOT EXISTS login_rewards ("
                     " user_id INTEGER NOT NULL, day TEXT NOT NULL, points INTEGER NOT NULL,"
                     " doubled INTEGER NOT NULL DEFAULT 0, claimed_ms INTEGER NOT NULL,"
                     " PRIMARY KEY (user_id, day));");
}

LoginRewardStore::ClaimResult LoginRewardStore::claim(const QString &userId, const QString &day, qint64 points,
                                                      bool doubled, qint64 nowMSecs)
{
    const qint64 user = userIdNumber(userId);
    // A negative number from userIdNumber fails at once, before the database is locked.
    if (user < 0)
        return ClaimResult::Failed;
    auto lock = m_db.lock();
    SqliteDb::Transaction transaction(m_db);
    if (!transaction.isOpen())
        return ClaimResult::Failed;
    bool inserted = false;
    bool ok = false;
    {
        auto s = m_db.prepare("INSERT OR IGNORE INTO login_rewards (user_id, day, points, doubled, claimed_ms)"
                              " VALUES (?1, ?2, ?3, ?4, ?5)");
        s.bind(1, user).bind(2, day).bind(3, points).bind(4, qint64(doubled ? 1 : 0)).bind(5, nowMSecs);
        ok = s.run();
        // The primary key (user_id, day) makes the insert change no row when the day was already
        // claimed.
        inserted = ok && m_db.changes() == 1;
    }
    ClaimResult result = ClaimResult::Failed;
    // An ignored insert commits an empty transaction as AlreadyClaimed. A failed insert, or a
    // failed points update, ends without commit, so the new row is not kept.
    if (ok && !inserted)
        result = ClaimResult::AlreadyClaimed;
    else if (inserted && UserStore::addPointsLocked(m_db, userId, points))
        result = ClaimResult::Credited;
    transaction.end(result != ClaimResult::Failed);
    return result;
}

} // namespace Sandbox
