/*
 * Keeps treasure-chest draws in their own table and reads the ranking boards straight from the
 * users table, each call holding the shared SqliteDb lock for the life of its statement.
 * createSchema makes the draws table and one partial index per board; each index's WHERE matches
 * the query that board() builds, so a board is read from the top of its index. Draws are joined to
 * users only when read, so a draw whose user row is gone still lists, with an empty nickname.
 */
#include "sandbox/RankingStore.h"

#include "sandbox/SqliteDb.h"
#include "sandbox/User.h"

namespace Sandbox {

bool RankingStore::createSchema()
{
    auto lock = m_db.lock();
    return m_db.exec("CREATE TABLE IF NOT EXISTS chest_draws ("
                     " id INTEGER PRIMARY KEY AUTOINCREMENT, user_id INTEGER NOT NULL, prize TEXT NOT NULL,"
                     " at_ms INTEGER NOT NULL);"
                     "CREATE INDEX IF NOT EXISTS chest_draws_at ON chest_draws(at_ms);"
                     // Each board walks its index from the top and stops at its last row. The
                     // index holds only the rows the board shows, so its WHERE must be the board's.
                     "CREATE INDEX IF NOT EXISTS users_board_level ON users(level DESC)"
                     " WHERE banned = 0 AND level > 0;"
                     "CREATE INDEX IF NOT EXISTS users_board_available ON users(available_points_count DESC)"
                     " WHERE banned = 0 AND available_points_count > 0;"
                     "CREATE INDEX IF NOT EXISTS users_board_referrals ON users(referer_count DESC)"
                     " WHERE banned = 0 AND referer_count > 0;"
                     "CREATE INDEX IF NOT EXISTS users_board_total ON users(points_count DESC)"
                     " WHERE banned = 0 AND points_count > 0;");
}

QList<RankingStore::Entry> RankingStore::board(Figure figure, int limit)
{
    // The column comes from this fixed switch over the enum, so the SQL text can only name one of
    // these four columns; Level keeps the default.
    const char *column = "level";
    switch (figure) {
    case Figure::Level:
        break;
    case Figure::AvailablePoints:
        column = "available_points_count";
        break;
    case Figure::Referrals:
        column = "referer_count";
        break;
    case Figure::TotalPoints:
        column = "points_count";
        break;
    }
    // TotalPoints, for example, gives "... WHERE banned = 0 AND points_count > 0 ORDER BY
    // points_count DESC, id ASC LIMIT ?1", whose WHERE matches users_board_total; id ASC breaks
    // ties toward the lower id.
    const QByteArray sql = QByteArray("SELECT id, nickname, ") + column + " FROM users WHERE banned = 0 AND " + column
                           + " > 0 ORDER BY " + column + " DESC, id ASC LIMIT ?1";
    auto lock = m_db.lock();
    auto s = m_db.prepare(sql.constData());
    // A negative limit becomes 0 and returns no rows, because SQLite reads a negative LIMIT as no
    // limit.
    s.bind(1, qint64(qMax(limit, 0)));
    QList<Entry> rows;
    while (s.next())
        rows.append({QString::number(s.intAt(0)), s.textAt(1), s.intAt(2)});
    return rows;
}

bool RankingStore::setLevel(const QString &userId, qint64 level)
{
    auto lock = m_db.lock();
    auto s = m_db.prepare("UPDATE users SET level = ?2 WHERE id = ?1");
    s.bind(1, userIdNumber(userId)).bind(2, level);
    // True only when exactly one row changed, so an unknown user id gives false even though the
    // UPDATE ran.
    return s.run() && m_db.changes() == 1;
}

bool RankingStore::addChestDraw(const QString &userId, const QString &prize, qint64 atMSecs)
{
    auto lock = m_db.lock();
    auto s = m_db.prepare("INSERT INTO chest_draws (user_id, prize, at_ms) VALUES (?1, ?2, ?3)");
    s.bind(1, userIdNumber(userId)).bind(2, prize).bind(3, atMSecs);
    return s.run();
}

QList<RankingStore::ChestDraw> RankingStore::latestChestDraws(int limit)
{
    auto lock = m_db.lock();
    auto s = m_db.prepare("SELECT c.user_id, COALESCE(u.nickname, ''), c.prize, c.at_ms FROM chest_draws c"
                          " LEFT JOIN users u ON u.id = c.user_id ORDER BY c.at_ms DESC, c.id DESC LIMIT ?1");
    // c.id DESC puts draws with the same time in insertion order, the latest first.
    s.bind(1, qint64(qMax(limit, 0)));
    QList<ChestDraw> rows;
    while (s.next())
        rows.append({QString::number(s.intAt(0)), s.textAt(1), s.textAt(2), s.intAt(3)});
    return rows;
}

} // namespace Sandbox
