/*
 * Records the points a user earns from offer walls, from finish reports and from named tasks, each
 * source in its own table. Each credit adds to the user's totals through
 * UserStore::addPointsLocked in the same transaction as its row, under the database lock. Wall
 * credits stay unannounced until takeWallCredits sums them and marks them. Finish reports are
 * keyed by user and report time, so a resend is recognised. earnedBetween and finishedTasks read
 * all three tables together.
 */
#include "sandbox/PointStore.h"

#include "sandbox/SqliteDb.h"
#include "sandbox/User.h"
#include "sandbox/UserStore.h"

namespace Sandbox {

bool PointStore::createSchema()
{
    auto lock = m_db.lock();
    return m_db.exec("CREATE TABLE IF NOT EXISTS wall_credits ("
                     " id INTEGER PRIMARY KEY AUTOINCREMENT, user_id INTEGER NOT NULL, wall_id INTEGER NOT NULL,"
                     " points INTEGER NOT NULL, doubled INTEGER NOT NULL DEFAULT 0, credited_ms INTEGER NOT NULL,"
                     " announced INTEGER NOT NULL DEFAULT 0);"
                     "CREATE INDEX IF NOT EXISTS wall_credits_open ON wall_credits(user_id, wall_id, announced);"
                     "CREATE TABLE IF NOT EXISTS finish_reports ("
                     " user_id INTEGER NOT NULL, report_time TEXT NOT NULL, wall_id INTEGER NOT NULL,"
                     " points INTEGER NOT NULL, received_ms INTEGER NOT NULL, PRIMARY KEY (user_id, report_time));"
                     "CREATE TABLE IF NOT EXISTS finished_tasks ("
                     " id INTEGER PRIMARY KEY AUTOINCREMENT, user_id INTEGER NOT NULL, name TEXT NOT NULL,"
                     " points INTEGER NOT NULL, finished_ms INTEGER NOT NULL);"
                     "CREATE INDEX IF NOT EXISTS finished_tasks_user ON finished_tasks(user_id, finished_ms);"
                     // the day's boards read one day of everyone's points
                     "CREATE INDEX IF NOT EXISTS wall_credits_time ON wall_credits(credited_ms);"
                     "CREATE INDEX IF NOT EXISTS finish_reports_time ON finish_reports(received_ms);");
}

bool PointStore::creditWall(const QString &userId, int wallId, qint64 points, bool doubled, qint64 nowMSecs)
{
    auto lock = m_db.lock();
    SqliteDb::Transaction transaction(m_db);
    if (!transaction.isOpen())
        return false;
    // The points are added before the row is written. If the insert fails, the transaction ends
    // with false and the added points are not kept either.
    bool ok = UserStore::addPointsLocked(m_db, userId, points);
    if (ok) {
        auto s = m_db.prepare("INSERT INTO wall_credits (user_id, wall_id, points, doubled, credited_ms)"
                              " VALUES (?1, ?2, ?3, ?4, ?5)");
        s.bind(1, userId.toLongLong()).bind(2, qint64(wallId)).bind(3, points).bind(4, qint64(doubled ? 1 : 0));
        s.bind(5, nowMSecs);
        ok = s.run();
    }
    transaction.end(ok);
    return ok;
}

PointStore::Payout PointStore::takeWallCredits(const QString &userId, int wallId)
{
    auto lock = m_db.lock();
    Payout payout;
    SqliteDb::Transaction transaction(m_db);
    if (!transaction.isOpen())
        return payout;
    {
        // Sums every unannounced credit for this user and wall; the payout counts as doubled if
        // any one of them was doubled. For example, credits of 30 (not doubled) and 20 (doubled)
        // give a payout of 50, doubled.
        auto s = m_db.prepare("SELECT COALESCE(sat_sum(points), 0), COALESCE(MAX(doubled), 0) FROM wall_credits"
                              " WHERE user_id = ?1 AND wall_id = ?2 AND announced = 0");
        s.bind(1, userId.toLongLong()).bind(2, qint64(wallId));
        if (s.next()) {
            payout.points = s.intAt(0);
            payout.doubled = s.intAt(1) != 0;
        }
    }
    // Marking the credits in the same transaction means each credit is paid out by one query only.
    // A second query right after it gets 0.
    auto mark =
        m_db.prepare("UPDATE wall_credits SET announced = 1 WHERE user_id = ?1 AND wall_id = ?2 AND announced = 0");
    mark.bind(1, userId.toLongLong()).bind(2, qint64(wallId));
    // If marking fails, the transaction ends without commit and an empty payout is returned, so
    // the credits remain for a later query.
    if (!mark.run()) {
        transaction.end(false);
        return {};
    }
    transaction.end(true);
    return payout;
}

PointStore::ReportResult PointStore::creditReport(const QString &userId, const QString &reportTime, int wallId,
                                                  qint64 points, qint64 nowMSecs)
{
    auto lock = m_db.lock();
    SqliteDb::Transaction transaction(m_db);
    if (!transaction.isOpen())
        return ReportResult::Failed;
    ReportResult result = ReportResult::Failed;
    {
        // A report's time identifies it for its user. The same time with the same wall is a resend
        // (Replayed, nothing added). The same time with another wall is a Clash.
        auto seen = m_db.prepare("SELECT wall_id FROM finish_reports WHERE user_id = ?1 AND report_time = ?2");
        seen.bind(1, userId.toLongLong()).bind(2, reportTime);
        if (seen.next()) {
            result = seen.intAt(0) == wallId ? ReportResult::Replayed : ReportResult::Clash;
        } else {
            auto s = m_db.prepare("INSERT INTO finish_reports (user_id, report_time, wall_id, points, received_ms)"
                                  " VALUES (?1, ?2, ?3, ?4, ?5)");
            s.bind(1, userId.toLongLong())
                .bind(2, reportTime)
                .bind(3, qint64(wallId))
                .bind(4, points)
                .bind(5, nowMSecs);
            // The report row and the points commit together. Replayed and Clash write nothing and
            // end without commit.
            if (s.run() && UserStore::addPointsLocked(m_db, userId, points))
                result = ReportResult::Credited;
        }
    }
    transaction.end(result == ReportResult::Credited);
    return result;
}

PointStore::Earned PointStore::earnedBetween(const QString &userId, qint64 fromMSecs, qint64 toMSecs)
{
    auto lock = m_db.lock();
    // Adds up points from all three sources in [from, to). COUNT(*) counts rows, so each wall
    // credit, report and named task counts as one task.
    auto s =
        m_db.prepare("SELECT COALESCE(sat_sum(points), 0), COUNT(*) FROM ("
                     " SELECT points FROM wall_credits WHERE user_id = ?1 AND credited_ms >= ?2 AND credited_ms < ?3"
                     " UNION ALL"
                     " SELECT points FROM finish_reports WHERE user_id = ?1 AND received_ms >= ?2"
                     " AND received_ms < ?3"
                     " UNION ALL"
                     " SELECT points FROM finished_tasks WHERE user_id = ?1 AND finished_ms >= ?2"
                     " AND finished_ms < ?3)");
    s.bind(1, userIdNumber(userId)).bind(2, fromMSecs).bind(3, toMSecs);
    Earned earned;
    if (s.next()) {
        earned.points = s.intAt(0);
        earned.tasks = s.intAt(1);
    }
    return earned;
}

bool PointStore::creditTask(const QString &userId, const QString &name, qint64 points, qint64 nowMSecs)
{
    auto lock = m_db.lock();
    SqliteDb::Transaction transaction(m_db);
    if (!transaction.isOpen())
        return false;
    bool ok = UserStore::addPointsLocked(m_db, userId, points);
    if (ok) {
        auto s =
            m_db.prepare("INSERT INTO finished_tasks (user_id, name, points, finished_ms) VALUES (?1, ?2, ?3, ?4)");
        s.bind(1, userIdNumber(userId)).bind(2, name).bind(3, points).bind(4, nowMSecs);
        ok = s.run();
    }
    transaction.end(ok);
    return ok;
}

QList<FinishedTask> PointStore::finishedTasks(const QString &userId)
{
    auto lock = m_db.lock();
    // Merges the three sources. Named tasks carry their name and wall 0; reports and wall credits
    // carry their wall and an empty name. Rows are sorted newest first by time. At equal times,
    // named tasks come before reports and reports before wall credits, then higher ids come first.
    auto s =
        m_db.prepare("SELECT 0, name, points, finished_ms, 0 AS source, id FROM finished_tasks WHERE user_id = ?1"
                     " UNION ALL SELECT wall_id, '', points, received_ms, 1, rowid FROM finish_reports"
                     " WHERE user_id = ?1"
                     " UNION ALL SELECT wall_id, '', points, credited_ms, 2, id FROM wall_credits WHERE user_id = ?1"
                     " ORDER BY 4 DESC, 5, 6 DESC");
    s.bind(1, userIdNumber(userId));
    QList<FinishedTask> tasks;
    while (s.next())
        tasks.append({int(s.intAt(0)), s.textAt(1), s.intAt(2), s.intAt(3)});
    return tasks;
}

} // namespace Sandbox
