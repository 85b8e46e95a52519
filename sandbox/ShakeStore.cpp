/*
 * Records shake lottery draws in the shake_draws table and books their points on the user's
 * balance. Each draw runs check, insert and credit inside one transaction under the database lock,
 * and only a Granted outcome keeps its changes. The day is a caller-supplied name, so limits count
 * per user, day name and kind ("free" or "paid"). The winners list reads the same table joined
 * with users.
 */
#include "sandbox/ShakeStore.h"

#include "sandbox/SqliteDb.h"
#include "sandbox/User.h"
#include "sandbox/UserStore.h"

using namespace Qt::StringLiterals;

namespace Sandbox {

namespace {
const QString kFree = u"free"_s;
const QString kPaid = u"paid"_s;

template<typename Work>
ShakeStore::Outcome inTransaction(SqliteDb &db, Work work)
{
    // The lock is held for the whole transaction, so no other statement can come between the count
    // check and the insert.
    auto lock = db.lock();
    SqliteDb::Transaction transaction(db);
    if (!transaction.isOpen())
        return ShakeStore::Outcome::Failed;
    const ShakeStore::Outcome outcome = work();
    // Any outcome other than Granted ends the transaction without committing, so a failed credit
    // does not leave a recorded draw behind.
    transaction.end(outcome == ShakeStore::Outcome::Granted);
    return outcome;
}

// The caller must already hold the database lock. A failed query counts as 0 draws.
int countLocked(SqliteDb &db, qint64 userId, const QString &day, const QString &kind)
{
    auto s = db.prepare("SELECT COUNT(*) FROM shake_draws WHERE user_id = ?1 AND day = ?2 AND kind = ?3");
    s.bind(1, userId).bind(2, day).bind(3, kind);
    return s.next() ? static_cast<int>(s.intAt(0)) : 0;
}

// The caller must already hold the lock. An empty prize marks a draw that won nothing, which the
// winners index and query leave out.
bool insertLocked(SqliteDb &db, qint64 userId, const QString &day, const QString &kind, const ShakeStore::Draw &draw,
                  qint64 nowMSecs)
{
    auto s = db.prepare("INSERT INTO shake_draws (user_id, day, kind, prize, points, drawn_ms)"
                        " VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    s.bind(1, userId).bind(2, day).bind(3, kind).bind(4, draw.prize).bind(5, draw.points).bind(6, nowMSecs);
    return s.run();
}
} // namespace

bool ShakeStore::createSchema()
{
    auto lock = m_db.lock();
    return m_db.exec("CREATE TABLE IF NOT EXISTS shake_draws ("
                     " id INTEGER PRIMARY KEY AUTOINCREMENT, user_id INTEGER NOT NULL, day TEXT NOT NULL,"
                     " kind TEXT NOT NULL, prize TEXT NOT NULL, points INTEGER NOT NULL, drawn_ms INTEGER NOT NULL);"
                     "CREATE INDEX IF NOT EXISTS shake_draws_by_day ON shake_draws (user_id, day, kind);"
                     // the winners' list walks the prizes from the newest; its WHERE must be this one
                     "CREATE INDEX IF NOT EXISTS shake_draws_won ON shake_draws (drawn_ms) WHERE prize <> '';");
}

ShakeStore::Outcome ShakeStore::drawFree(const QString &userId, const QString &day, const Draw &draw, qint64 nowMSecs)
{
    const qint64 id = userIdNumber(userId);
    return inTransaction(m_db, [&] {
        auto user = m_db.prepare("SELECT 1 FROM users WHERE id = ?1");
        user.bind(1, id);
        if (!user.next())
            return Outcome::NoUser;
        // Any earlier free draw on that day name refuses this one, so the free draw happens once
        // per day name.
        if (countLocked(m_db, id, day, kFree) > 0)
            return Outcome::Already;
        // Both the insert and the credit must succeed; if either fails, the result is Failed and
        // the transaction is not committed.
        if (insertLocked(m_db, id, day, kFree, draw, nowMSecs) && UserStore::addPointsLocked(m_db, userId, draw.points))
            return Outcome::Granted;
        return Outcome::Failed;
    });
}

ShakeStore::Outcome ShakeStore::drawPaid(const QString &userId, const QString &day, const Draw &draw, qint64 price,
                                         int dailyLimit, qint64 nowMSecs, int *countAfter)
{
    const qint64 id = userIdNumber(userId);
    return inTransaction(m_db, [&] {
        auto user = m_db.prepare("SELECT available_points_count FROM users WHERE id = ?1");
        user.bind(1, id);
        if (!user.next())
            return Outcome::NoUser;
        const int used = countLocked(m_db, id, day, kPaid);
        // The limit is checked before the balance. With a limit of 10 and 10 draws used, the
        // result is LimitReached whatever the balance.
        if (used >= dailyLimit)
            return Outcome::LimitReached;
        // A balance exactly equal to the price is enough.
        if (user.intAt(0) < price)
            return Outcome::Short;
        if (!insertLocked(m_db, id, day, kPaid, draw, nowMSecs)
            || !UserStore::addPointsLocked(m_db, userId, draw.points - price))
            return Outcome::Failed;
        if (countAfter)
            *countAfter = used + 1;
        return Outcome::Granted;
    });
}

int ShakeStore::paidCount(const QString &userId, const QString &day)
{
    auto lock = m_db.lock();
    return countLocked(m_db, userIdNumber(userId), day, kPaid);
}

QList<ShakeStore::Winner> ShakeStore::latestWinners(int limit)
{
    auto lock = m_db.lock();
    // The inner join drops draws whose user row no longer exists. Draws in the same millisecond
    // are ordered by id, newest first.
    auto s = m_db.prepare("SELECT u.nickname, d.prize, d.drawn_ms FROM shake_draws d JOIN users u ON u.id = d.user_id"
                          " WHERE d.prize <> '' ORDER BY d.drawn_ms DESC, d.id DESC LIMIT ?1");
    s.bind(1, limit);
    QList<Winner> winners;
    while (s.next())
        winners.append({s.textAt(0), s.textAt(1), s.intAt(2)});
    return winners;
}

} // namespace Sandbox
