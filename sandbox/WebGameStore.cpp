/*
 * Keeps the web games' state in three SQLite tables: the first use of each sign-on string, the
 * quiz rounds and the plaza likes. Each method holds the connection's lock while it touches the
 * database. Sign-ons are written with INSERT OR IGNORE, so a string's first row is never replaced,
 * and WebGamePages reads them back to compare. playQuizRound and like book points in the users
 * table inside one transaction together with their own row, and keep it only when the points were
 * paid.
 */
#include "sandbox/WebGameStore.h"

#include "sandbox/SqliteDb.h"
#include "sandbox/User.h"

namespace Sandbox {

// The primary keys carry the rules: one row per sign-on string, one per round id, and one per user
// and post. The opened_ms index serves the day-old cleanup.
bool WebGameStore::createSchema()
{
    auto lock = m_db.lock();
    return m_db.exec("CREATE TABLE IF NOT EXISTS game_sign_ons ("
                     " sso TEXT PRIMARY KEY, user_id INTEGER NOT NULL, session_id TEXT NOT NULL,"
                     " first_used_ms INTEGER NOT NULL);"
                     "CREATE TABLE IF NOT EXISTS quiz_rounds ("
                     " round TEXT PRIMARY KEY, user_id INTEGER NOT NULL, answer TEXT NOT NULL,"
                     " opened_ms INTEGER NOT NULL, played_ms INTEGER);"
                     "CREATE INDEX IF NOT EXISTS quiz_rounds_age ON quiz_rounds (opened_ms);"
                     "CREATE TABLE IF NOT EXISTS plaza_likes ("
                     " user_id INTEGER NOT NULL, post_id INTEGER NOT NULL, liked_ms INTEGER NOT NULL,"
                     " PRIMARY KEY (user_id, post_id));");
}

std::optional<WebGameStore::SignOn> WebGameStore::signOn(const QString &sso)
{
    auto lock = m_db.lock();
    auto s = m_db.prepare("SELECT user_id, session_id, first_used_ms FROM game_sign_ons WHERE sso = ?1");
    s.bind(1, sso);
    if (!s.next())
        return std::nullopt;
    // user_id is stored as an integer and comes back as its decimal string, so it can be compared
    // with User ids.
    return SignOn{QString::number(s.intAt(0)), s.textAt(1), s.intAt(2)};
}

bool WebGameStore::noteSignOn(const QString &sso, const SignOn &first)
{
    auto lock = m_db.lock();
    auto s = m_db.prepare(
        "INSERT OR IGNORE INTO game_sign_ons (sso, user_id, session_id, first_used_ms) VALUES (?1, ?2, ?3, ?4)");
    s.bind(1, sso).bind(2, userIdNumber(first.userId)).bind(3, first.sessionId).bind(4, first.firstUsedMSecs);
    // changes() is 1 only for a new row, and that is how the first use is told apart from a
    // repeat.
    return s.run() && m_db.changes() == 1;
}

bool WebGameStore::openQuizRound(const QString &round, const QString &userId, const QString &answer, qint64 nowMSecs)
{
    const qint64 user = userIdNumber(userId);
    // A user id that userIdNumber turns negative, or an empty round id, is refused without
    // touching the database.
    if (user < 0 || round.isEmpty())
        return false;
    auto lock = m_db.lock();
    // Rounds a day old are long past any sign-on string that could play them.
    auto old = m_db.prepare("DELETE FROM quiz_rounds WHERE opened_ms <= ?1");
    // With kKeepRoundsMSecs of 24 hours, a round opened at t is deleted by the first opening at t
    // + 86,400,000 ms or later. The result of this delete does not affect the insert.
    old.bind(1, nowMSecs - kKeepRoundsMSecs);
    old.run();
    auto s = m_db.prepare("INSERT INTO quiz_rounds (round, user_id, answer, opened_ms) VALUES (?1, ?2, ?3, ?4)");
    s.bind(1, round).bind(2, user).bind(3, answer).bind(4, nowMSecs);
    // A round id that is already present breaks the primary key, so no row is added and false
    // comes back.
    return s.run() && m_db.changes() == 1;
}

WebGameStore::QuizOutcome WebGameStore::playQuizRound(const QString &round, const QString &userId,
                                                      const QString &choice, qint64 openedAfterMSecs, qint64 win,
                                                      qint64 stake, qint64 nowMSecs)
{
    const qint64 user = userIdNumber(userId);
    if (user < 0)
        return {QuizResult::Failed};
    auto lock = m_db.lock();
    // One transaction holds both the round's end and the payment, so the two stay together or
    // neither stays.
    SqliteDb::Transaction transaction(m_db);
    if (!transaction.isOpen())
        return {QuizResult::Failed};
    QuizOutcome outcome;
    // Each early return leaves the outcome as Failed, unless it was set to NoRound or
    // PointsNotEnough just before.
    [&] {
        // The round ends with its first play, in the same step as its points.
        auto end = m_db.prepare("UPDATE quiz_rounds SET played_ms = ?3 WHERE round = ?1 AND user_id = ?2"
                                " AND played_ms IS NULL AND opened_ms > ?4");
        // The update matches only this user's round that is unplayed and opened after the cutoff.
        // No match, as with a second play, another user's round or an expired round, gives
        // NoRound.
        end.bind(1, round).bind(2, user).bind(3, nowMSecs).bind(4, openedAfterMSecs);
        if (!end.run())
            return;
        if (m_db.changes() != 1) {
            outcome.result = QuizResult::NoRound;
            return;
        }
        auto answer = m_db.prepare("SELECT answer FROM quiz_rounds WHERE round = ?1");
        answer.bind(1, round);
        if (!answer.next())
            return;
        const bool right = answer.textAt(0) == choice;
        // A right answer pays win, and a wrong one takes the stake.
        const qint64 points = right ? win : -stake;
        auto pay = m_db.prepare("UPDATE users SET available_points_count = sat_add(available_points_count, ?2),"
                                " points_count = sat_add(points_count, ?2) WHERE id = ?1"
                                " AND available_points_count >= ?3");
        // The balance must cover the stake even for a right answer. When it does not, no row
        // changes, PointsNotEnough is returned and the transaction keeps nothing, so the round
        // stays open.
        pay.bind(1, user).bind(2, points).bind(3, stake);
        if (!pay.run())
            return;
        if (m_db.changes() != 1) {
            outcome.result = QuizResult::PointsNotEnough;
            return;
        }
        auto read = m_db.prepare("SELECT available_points_count FROM users WHERE id = ?1");
        read.bind(1, user);
        if (!read.next())
            return;
        // The outcome reports the points moved and the balance read back inside the same
        // transaction.
        outcome = {right ? QuizResult::Right : QuizResult::Wrong, points, read.intAt(0)};
    }();
    const bool paid = outcome.result == QuizResult::Right || outcome.result == QuizResult::Wrong;
    // end() is given true only for Right or Wrong.
    transaction.end(paid);
    return outcome;
}

WebGameStore::LikeResult WebGameStore::like(const QString &userId, int postId, qint64 reward, qint64 nowMSecs,
                                            qint64 *available)
{
    const qint64 user = userIdNumber(userId);
    if (user < 0)
        return LikeResult::Failed;
    auto lock = m_db.lock();
    SqliteDb::Transaction transaction(m_db);
    if (!transaction.isOpen())
        return LikeResult::Failed;
    // The result stays Failed unless the like turns out to be new and paid, or already recorded.
    LikeResult result = LikeResult::Failed;
    {
        auto insert =
            m_db.prepare("INSERT OR IGNORE INTO plaza_likes (user_id, post_id, liked_ms) VALUES (?1, ?2, ?3)");
        insert.bind(1, user).bind(2, qint64(postId)).bind(3, nowMSecs);
        const bool ok = insert.run();
        // A like already recorded for this user and post inserts nothing, so changes() is 0 and
        // nothing is paid.
        if (ok && m_db.changes() == 0) {
            result = LikeResult::AlreadyLiked;
        } else if (ok) {
            auto pay = m_db.prepare("UPDATE users SET available_points_count = sat_add(available_points_count, ?2),"
                                    " points_count = sat_add(points_count, ?2) WHERE id = ?1");
            pay.bind(1, user).bind(2, reward);
            auto read = m_db.prepare("SELECT available_points_count FROM users WHERE id = ?1");
            read.bind(1, user);
            // The update runs before the read, adding the reward to both the spendable and the
            // total points; if the user row is missing, the result stays Failed.
            if (pay.run() && m_db.changes() == 1 && read.next()) {
                *available = read.intAt(0);
                result = LikeResult::Rewarded;
            }
        }
    }
    // Only a rewarded like is kept.
    transaction.end(result == LikeResult::Rewarded);
    return result;
}

} // namespace Sandbox
