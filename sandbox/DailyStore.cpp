/*
 * Keeps the daily activities in SQLite tables beside the users table and grants their points. Each
 * grant runs as one transaction under the connection lock through inTransaction. It reads the
 * user, checks a once-only marker row, writes the marker, and adds points through
 * UserStore::addPointsLocked. It commits only when the work returns Granted. Reads take the lock
 * alone. Day-keyed tables store the day name from dayOf, while task points are counted from
 * millisecond stamps between the day's start and end. createSchema must run before the other
 * calls.
 */
#include "sandbox/DailyStore.h"

#include "sandbox/SqliteDb.h"
#include "sandbox/User.h"
#include "sandbox/UserStore.h"

#include <QDateTime>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace Sandbox {

namespace {

constexpr int kFirstWall = 211;
constexpr int kLastWall = 230;
// The fixed UTC+8 zone in dayOf has no transitions, so every day is exactly 86,400,000 ms long.
constexpr qint64 kDayMSecs = 24LL * 3600 * 1000;

// Points from the walls that reached the user within the day: network credits and SDK reports.
constexpr char kDayTasks[] = "SELECT user_id, points FROM wall_credits WHERE credited_ms >= ?1 AND credited_ms < ?2"
                             " UNION ALL SELECT user_id, points FROM finish_reports"
                             " WHERE received_ms >= ?1 AND received_ms < ?2 AND wall_id BETWEEN 211 AND 230";

// Runs `work` in one transaction under the connection's lock; it commits on Granted.
template<typename Work>
DailyStore::Outcome inTransaction(SqliteDb &db, Work work)
{
    // The lock is declared first, so the transaction is ended or destroyed while the lock is still
    // held.
    auto lock = db.lock();
    SqliteDb::Transaction transaction(db);
    if (!transaction.isOpen())
        return DailyStore::Outcome::Failed;
    const DailyStore::Outcome outcome = work();
    // Every other outcome, Already and Refused included, is rolled back. A check that returns
    // early therefore leaves no partial write behind.
    transaction.end(outcome == DailyStore::Outcome::Granted);
    return outcome;
}

bool userExists(SqliteDb &db, qint64 id)
{
    auto s = db.prepare("SELECT 1 FROM users WHERE id = ?1");
    s.bind(1, id);
    return s.next();
}

// True when the query finds at least one row. sql must take the user id as ?1 and the key as ?2,
// and insertRow binds the same two parameters.
bool hasRow(SqliteDb &db, const char *sql, qint64 userId, const QString &key)
{
    auto s = db.prepare(sql);
    s.bind(1, userId).bind(2, key);
    return s.next();
}

bool insertRow(SqliteDb &db, const char *sql, qint64 userId, const QString &key)
{
    auto s = db.prepare(sql);
    s.bind(1, userId).bind(2, key);
    return s.run();
}

// The caller must hold the lock. Each of the four parts earns its whole share or nothing: a
// sign-in row, a shake row, enough task credits in the day, or one invitee today who has reached
// the valid-points mark.
DailyStore::Liveness livenessLocked(SqliteDb &db, qint64 userId, const DailyStore::Day &day)
{
    DailyStore::Liveness l;
    if (hasRow(db, "SELECT 1 FROM daily_sign_ins WHERE user_id = ?1 AND day = ?2", userId, day.name))
        l.sign = Protocol::kSignShare;
    if (hasRow(db, "SELECT 1 FROM daily_activity WHERE user_id = ?1 AND day = ?2 AND kind = 'shake'", userId, day.name))
        l.shake = Protocol::kShakeShare;
    {
        // kDayTasks uses ?1 and ?2 for the day's bounds, and this wrapper adds ?3 for the user.
        // Every row counts as one task, whether it is a credit or a report.
        const QByteArray sql = "SELECT COUNT(*) FROM (" + QByteArray(kDayTasks) + ") WHERE user_id = ?3";
        auto s = db.prepare(sql.constData());
        s.bind(1, day.startMSecs).bind(2, day.endMSecs).bind(3, userId);
        if (s.next() && s.intAt(0) >= Protocol::kTasksForFullShare)
            l.task = Protocol::kTaskShare;
    }
    {
        auto s = db.prepare("SELECT 1 FROM referrals r JOIN users u ON u.id = r.user_id"
                            " WHERE r.referer_id = ?1 AND r.day = ?2 AND u.points_count >= ?3 LIMIT 1");
        s.bind(1, userId).bind(2, day.name).bind(3, Protocol::kValidInviteePoints);
        if (s.next())
            l.referer = Protocol::kRefererShare;
    }
    return l;
}

} // namespace

bool DailyStore::createSchema()
{
    auto lock = m_db.lock();
    // Each marker table's primary key rejects a second row for the same user and day, gift or
    // kind. referrals is keyed on user_id, so a user has at most one inviter.
    return m_db.exec("CREATE TABLE IF NOT EXISTS daily_sign_ins ("
                     " user_id INTEGER NOT NULL, day TEXT NOT NULL, points INTEGER NOT NULL,"
                     " PRIMARY KEY (user_id, day));"
                     "CREATE TABLE IF NOT EXISTS level_gifts ("
                     " user_id INTEGER NOT NULL, task_id INTEGER NOT NULL, PRIMARY KEY (user_id, task_id));"
                     "CREATE TABLE IF NOT EXISTS daily_activity ("
                     " user_id INTEGER NOT NULL, day TEXT NOT NULL, kind TEXT NOT NULL,"
                     " PRIMARY KEY (user_id, day, kind));"
                     "CREATE TABLE IF NOT EXISTS liveness_claims ("
                     " user_id INTEGER NOT NULL, day TEXT NOT NULL, PRIMARY KEY (user_id, day));"
                     "CREATE TABLE IF NOT EXISTS referrals ("
                     " user_id INTEGER PRIMARY KEY, referer_id INTEGER NOT NULL, day TEXT NOT NULL);"
                     "CREATE INDEX IF NOT EXISTS referrals_day ON referrals(day, referer_id);");
}

DailyStore::Day DailyStore::dayOf(qint64 msecs)
{
    // A fixed UTC+8 offset. For example, 16:30 UTC falls at 00:30 of the next date here, so it
    // takes that date's name, and start is that midnight as epoch milliseconds.
    const QTimeZone china(8 * 3600);
    const QDate date = QDateTime::fromMSecsSinceEpoch(msecs, china).date();
    const qint64 start = QDateTime(date, QTime(0, 0), china).toMSecsSinceEpoch();
    return {date.toString(u"yyyy-MM-dd"_s), start, start + kDayMSecs};
}

DailyStore::Outcome DailyStore::signIn(const QString &userId, const Day &day, qint64 points)
{
    const qint64 id = userIdNumber(userId);
    return inTransaction(m_db, [&] {
        auto user = m_db.prepare("SELECT sign_count FROM users WHERE id = ?1");
        user.bind(1, id);
        if (!user.next())
            return Outcome::NoUser;
        // The check runs inside the transaction, and the (user_id, day) key also rejects a second
        // insert for the same day.
        if (hasRow(m_db, "SELECT 1 FROM daily_sign_ins WHERE user_id = ?1 AND day = ?2", id, day.name))
            return Outcome::Already;
        // sign_count counts every sign-in day, with gaps allowed, and the new level comes from
        // this running total.
        const qint64 days = user.intAt(0) + 1;
        auto mark = m_db.prepare("INSERT INTO daily_sign_ins (user_id, day, points) VALUES (?1, ?2, ?3)");
        mark.bind(1, id).bind(2, day.name).bind(3, points);
        auto count = m_db.prepare("UPDATE users SET sign_count = ?2, level = ?3 WHERE id = ?1");
        count.bind(1, id).bind(2, days).bind(3, Protocol::levelForSignDays(days));
        // The three writes run in order and stop at the first failure. The rollback in
        // inTransaction then undoes any that already ran.
        if (mark.run() && count.run() && UserStore::addPointsLocked(m_db, userId, points))
            return Outcome::Granted;
        return Outcome::Failed;
    });
}

DailyStore::Outcome DailyStore::claimGift(const QString &userId, const Protocol::LevelGift &gift)
{
    const qint64 id = userIdNumber(userId);
    // The gift is stored as its tag plus kGiftTaskIdBase, the same id that claimedGiftTasks
    // returns. It is bound as text, and the INTEGER column's affinity stores it as a number.
    const QString task = QString::number(gift.tag + Protocol::kGiftTaskIdBase);
    return inTransaction(m_db, [&] {
        auto user = m_db.prepare("SELECT level, points_count FROM users WHERE id = ?1");
        user.bind(1, id);
        if (!user.next())
            return Outcome::NoUser;
        // The requirements are checked before the claimed marker, so a user below them gets
        // Refused even for a gift already claimed.
        if (user.intAt(0) < gift.level || user.intAt(1) < Protocol::giftPointsNeeded(gift))
            return Outcome::Refused;
        if (hasRow(m_db, "SELECT 1 FROM level_gifts WHERE user_id = ?1 AND task_id = ?2", id, task))
            return Outcome::Already;
        if (insertRow(m_db, "INSERT INTO level_gifts (user_id, task_id) VALUES (?1, ?2)", id, task)
            && UserStore::addPointsLocked(m_db, userId, gift.reward))
            return Outcome::Granted;
        return Outcome::Failed;
    });
}

QList<int> DailyStore::claimedGiftTasks(const QString &userId)
{
    auto lock = m_db.lock();
    auto s = m_db.prepare("SELECT task_id FROM level_gifts WHERE user_id = ?1 ORDER BY task_id");
    s.bind(1, userIdNumber(userId));
    QList<int> tasks;
    while (s.next())
        tasks.append(int(s.intAt(0)));
    return tasks;
}

bool DailyStore::noteActivity(const QString &userId, const Day &day, const QString &kind)
{
    auto lock = m_db.lock();
    // INSERT OR IGNORE lets repeats within a day succeed without any change, so the first mark
    // stands.
    auto s = m_db.prepare("INSERT OR IGNORE INTO daily_activity (user_id, day, kind) VALUES (?1, ?2, ?3)");
    s.bind(1, userIdNumber(userId)).bind(2, day.name).bind(3, kind);
    return s.run();
}

DailyStore::Liveness DailyStore::liveness(const QString &userId, const Day &day)
{
    auto lock = m_db.lock();
    return livenessLocked(m_db, userIdNumber(userId), day);
}

DailyStore::Outcome DailyStore::claimLiveness(const QString &userId, const Day &day, qint64 points)
{
    const qint64 id = userIdNumber(userId);
    return inTransaction(m_db, [&] {
        if (!userExists(m_db, id))
            return Outcome::NoUser;
        // Liveness is computed again inside the transaction, so the check and the claim see the
        // same data.
        if (livenessLocked(m_db, id, day).total() != Protocol::kFullLiveness)
            return Outcome::Refused;
        if (hasRow(m_db, "SELECT 1 FROM liveness_claims WHERE user_id = ?1 AND day = ?2", id, day.name))
            return Outcome::Already;
        if (insertRow(m_db, "INSERT INTO liveness_claims (user_id, day) VALUES (?1, ?2)", id, day.name)
            && UserStore::addPointsLocked(m_db, userId, points))
            return Outcome::Granted;
        return Outcome::Failed;
    });
}

DailyStore::Outcome DailyStore::bindReferer(const QString &userId, const QString &code, const Day &day, qint64 *granted)
{
    const qint64 id = userIdNumber(userId);
    return inTransaction(m_db, [&] {
        auto user = m_db.prepare("SELECT referer FROM users WHERE id = ?1");
        user.bind(1, id);
        if (!user.next())
            return Outcome::NoUser;
        // Any stored referer, the no-inviter "0" included, blocks a second binding.
        if (!user.textAt(0).isEmpty())
            return Outcome::Already;
        if (code == QStringView(Protocol::kNoRefererCode)) {
            // "0" settles the question for good: no inviter may be named afterwards.
            auto s = m_db.prepare("UPDATE users SET referer = '0' WHERE id = ?1");
            s.bind(1, id);
            *granted = Protocol::kNoRefererPoints;
            return s.run() && UserStore::addPointsLocked(m_db, userId, *granted) ? Outcome::Granted : Outcome::Failed;
        }
        const qint64 refererId = userIdNumber(code);
        // A code whose number prints back differently is refused, so only the plain decimal form
        // of another existing user's id passes.
        if (refererId < 0 || QString::number(refererId) != code || refererId == id || !userExists(m_db, refererId))
            return Outcome::Refused;
        auto bind = m_db.prepare("UPDATE users SET referer = ?2 WHERE id = ?1");
        bind.bind(1, id).bind(2, code);
        auto note = m_db.prepare("INSERT INTO referrals (user_id, referer_id, day) VALUES (?1, ?2, ?3)");
        note.bind(1, id).bind(2, refererId).bind(3, day.name);
        auto count = m_db.prepare("UPDATE users SET referer_count = referer_count + 1 WHERE id = ?1");
        count.bind(1, refererId);
        *granted = Protocol::kRefererPoints;
        // The invitee and the inviter each get the same points, and the inviter's referer_count
        // rises by one.
        if (bind.run() && note.run() && count.run() && UserStore::addPointsLocked(m_db, userId, *granted)
            && UserStore::addPointsLocked(m_db, code, *granted))
            return Outcome::Granted;
        return Outcome::Failed;
    });
}

QList<DailyStore::TaskRow> DailyStore::taskBoard(const Day &day, int limit)
{
    auto lock = m_db.lock();
    // A credited id with no users row still ranks, with an empty nickname. Ties go to fewer tasks,
    // then to the lower id, and a negative limit binds as 0.
    const QByteArray sql =
        "SELECT t.user_id, COALESCE(u.nickname, ''), sat_sum(t.points) AS total, COUNT(*) AS n FROM ("
        + QByteArray(kDayTasks)
        + ") t LEFT JOIN users u ON u.id = t.user_id GROUP BY t.user_id"
          " ORDER BY total DESC, n ASC, t.user_id ASC LIMIT ?3";
    auto s = m_db.prepare(sql.constData());
    s.bind(1, day.startMSecs).bind(2, day.endMSecs).bind(3, qint64(qMax(limit, 0)));
    QList<TaskRow> rows;
    while (s.next())
        rows.append({QString::number(s.intAt(0)), s.textAt(1), s.intAt(2), s.intAt(3)});
    return rows;
}

qint64 DailyStore::taskPointsOf(const QString &userId, const Day &day)
{
    auto lock = m_db.lock();
    const QByteArray sql =
        "SELECT COALESCE(sat_sum(points), 0) FROM (" + QByteArray(kDayTasks) + ") WHERE user_id = ?3";
    auto s = m_db.prepare(sql.constData());
    s.bind(1, day.startMSecs).bind(2, day.endMSecs).bind(3, userIdNumber(userId));
    // Returns 0 when the user has no credits that day.
    return s.next() ? s.intAt(0) : 0;
}

QList<DailyStore::SpreadRow> DailyStore::spreadBoard(const Day &day, int limit)
{
    auto lock = m_db.lock();
    // An invitee counts as valid by their points_count at read time. A day's valid count can
    // therefore rise on later reads, even for past days.
    auto s = m_db.prepare("SELECT r.referer_id, COALESCE(p.nickname, ''), COUNT(*) AS invited,"
                          " SUM(CASE WHEN u.points_count >= ?2 THEN 1 ELSE 0 END) AS valid"
                          " FROM referrals r JOIN users u ON u.id = r.user_id LEFT JOIN users p ON p.id = r.referer_id"
                          " WHERE r.day = ?1 GROUP BY r.referer_id"
                          " ORDER BY valid DESC, invited DESC, r.referer_id ASC LIMIT ?3");
    s.bind(1, day.name).bind(2, Protocol::kValidInviteePoints).bind(3, qint64(qMax(limit, 0)));
    QList<SpreadRow> rows;
    while (s.next())
        rows.append({QString::number(s.intAt(0)), s.textAt(1), s.intAt(2), s.intAt(3)});
    return rows;
}

DailyStore::SpreadRow DailyStore::spreadOf(const QString &userId, const Day &day)
{
    auto lock = m_db.lock();
    auto s = m_db.prepare("SELECT COUNT(*), COALESCE(SUM(CASE WHEN u.points_count >= ?3 THEN 1 ELSE 0 END), 0)"
                          " FROM referrals r JOIN users u ON u.id = r.user_id WHERE r.referer_id = ?1 AND r.day = ?2");
    s.bind(1, userIdNumber(userId)).bind(2, day.name).bind(3, Protocol::kValidInviteePoints);
    // The nickname stays empty, and only the two counts are filled.
    SpreadRow row{userId, {}, 0, 0};
    if (s.next()) {
        row.invited = s.intAt(0);
        row.valid = s.intAt(1);
    }
    return row;
}

} // namespace Sandbox
