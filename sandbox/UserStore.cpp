/*
 * Keeps the users and invitations tables on the shared SqliteDb and maps their rows to User. Each
 * method holds the connection lock for its whole run, binds ids as numbers through userIdNumber,
 * and judges a write by the changed-row count, so an unknown id reads as failure. recordReferral
 * writes two tables in one transaction. addPointsLocked takes neither lock nor transaction itself
 * and leaves both to its caller.
 */
#include "sandbox/UserStore.h"

#include "protocol/Saturating.h"
#include "sandbox/SqliteDb.h"

#include <QByteArray>

namespace Sandbox {

namespace {

// The order here fixes the column indexes that readUser uses, so any new column must go into both
// at the same position.
constexpr char kColumns[] =
    "id, mobile, password, nickname, qq, alipay, level, sign_count, points_count, available_points_count, "
    "tasks_count, exchanged_count, exchanged_points_count, referer_count, spread_count, spread_valid, referer, imei, "
    "imsi, phone_model, banned";

User readUser(const SqliteDb::Statement &s)
{
    User u;
    // The id column is an integer and is turned back into decimal text.
    u.id = QString::number(s.intAt(0));
    u.mobile = s.textAt(1);
    u.passwordDigest = s.textAt(2);
    u.nickname = s.textAt(3);
    u.qq = s.textAt(4);
    u.alipay = s.textAt(5);
    u.level = s.intAt(6);
    u.signCount = s.intAt(7);
    u.pointsCount = s.intAt(8);
    u.availablePointsCount = s.intAt(9);
    u.tasksCount = s.intAt(10);
    u.exchangedCount = s.intAt(11);
    u.exchangedPointsCount = s.intAt(12);
    u.refererCount = s.intAt(13);
    u.spreadCount = s.intAt(14);
    u.spreadValid = s.intAt(15);
    u.referer = s.textAt(16);
    u.imei = s.textAt(17);
    u.imsi = s.textAt(18);
    u.phoneModel = s.textAt(19);
    // Any non-zero value counts as banned.
    u.banned = s.intAt(20) != 0;
    return u;
}

} // namespace

bool UserStore::createSchema()
{
    auto lock = m_db.lock();
    // One exec runs every statement in order. The partial unique index lets any number of visitors
    // share the empty mobile while real numbers stay unique.
    return m_db.exec("CREATE TABLE IF NOT EXISTS users ("
                     " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                     " mobile TEXT NOT NULL DEFAULT '', password TEXT NOT NULL DEFAULT '',"
                     " nickname TEXT NOT NULL DEFAULT '', qq TEXT NOT NULL DEFAULT '', alipay TEXT NOT NULL DEFAULT '',"
                     " level INTEGER NOT NULL DEFAULT 1, sign_count INTEGER NOT NULL DEFAULT 0,"
                     " points_count INTEGER NOT NULL DEFAULT 0, available_points_count INTEGER NOT NULL DEFAULT 0,"
                     " tasks_count INTEGER NOT NULL DEFAULT 0, exchanged_count INTEGER NOT NULL DEFAULT 0,"
                     " exchanged_points_count INTEGER NOT NULL DEFAULT 0, referer_count INTEGER NOT NULL DEFAULT 0,"
                     " spread_count INTEGER NOT NULL DEFAULT 0, spread_valid INTEGER NOT NULL DEFAULT 0,"
                     " referer TEXT NOT NULL DEFAULT '', imei TEXT NOT NULL DEFAULT '', imsi TEXT NOT NULL DEFAULT '',"
                     " phone_model TEXT NOT NULL DEFAULT '', banned INTEGER NOT NULL DEFAULT 0);"
                     "CREATE UNIQUE INDEX IF NOT EXISTS users_mobile ON users(mobile) WHERE mobile <> '';"
                     "CREATE INDEX IF NOT EXISTS users_imei ON users(imei);"
                     "CREATE INDEX IF NOT EXISTS users_referer ON users(referer);"
                     "CREATE TABLE IF NOT EXISTS invitations (invitee_id INTEGER PRIMARY KEY,"
                     " joined_ms INTEGER NOT NULL, reward INTEGER NOT NULL DEFAULT 0);"
                     // account ids start at 10001
                     "INSERT INTO sqlite_sequence(name, seq) SELECT 'users', 10000"
                     " WHERE NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = 'users');");
}

std::optional<User> UserStore::selectOne(const char *where, const QString &value)
{
    auto lock = m_db.lock();
    // The where text is pasted into the SQL and the value is bound as ?1, so each distinct clause
    // is cached as its own statement. ORDER BY id LIMIT 1 makes the oldest row win when several
    // match, such as visitors that share an imei.
    const QByteArray sql = QByteArray("SELECT ") + kColumns + " FROM users WHERE " + where + " ORDER BY id LIMIT 1";
    auto s = m_db.prepare(sql.constData());
    s.bind(1, value);
    if (!s.next())
        return std::nullopt;
    return readUser(s);
}

std::optional<User> UserStore::byId(const QString &id)
{
    // Non-numeric text is refused before any query, since it could never match an integer id.
    if (userIdNumber(id) < 0)
        return std::nullopt;
    return selectOne("id = ?1", id);
}

std::optional<User> UserStore::byMobile(const QString &mobile)
{
    if (mobile.isEmpty())
        return std::nullopt;
    // The index of numbers leaves visitors ('') out: the query must say so to be allowed to use it.
    return selectOne("mobile = ?1 AND mobile <> ''", mobile);
}

std::optional<User> UserStore::visitorByImei(const QString &imei)
{
    if (imei.isEmpty())
        return std::nullopt;
    // Only rows still without a mobile match, so a visitor that has bound a number is no longer
    // found by its device.
    return selectOne("imei = ?1 AND mobile = ''", imei);
}

std::optional<User> UserStore::create(const User &user)
{
    qint64 id = 0;
    {
        auto lock = m_db.lock();
        auto s = m_db.prepare("INSERT INTO users (mobile, password, nickname, referer, imei, imsi, phone_model)"
                              " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
        // Columns left out take their schema defaults, so a new account starts at level 1, with
        // zero counts and not banned.
        s.bind(1, user.mobile).bind(2, user.passwordDigest).bind(3, user.nickname).bind(4, user.referer);
        s.bind(5, user.imei).bind(6, user.imsi).bind(7, user.phoneModel);
        if (!s.run())
            return std::nullopt;
        id = m_db.lastInsertId();
        // The default name needs the new id, which is known only after the insert, hence a second
        // statement.
        if (user.nickname.isEmpty()) {
            // a name of its own until the user picks one
            auto n = m_db.prepare("UPDATE users SET nickname = ?2 WHERE id = ?1");
            n.bind(1, id).bind(2, QStringLiteral("Lumeno%1").arg(id)).run();
        }
    }
    // Read back after the lock scope ends, so the result carries every default; byId takes the
    // lock again itself.
    return byId(QString::number(id));
}

bool UserStore::setBanned(const QString &id, bool banned)
{
    auto lock = m_db.lock();
    auto s = m_db.prepare("UPDATE users SET banned = ?2 WHERE id = ?1");
    s.bind(1, userIdNumber(id)).bind(2, banned ? 1 : 0);
    return s.run() && m_db.changes() == 1;
}

bool UserStore::setPasswordDigest(const QString &id, const QString &digest)
{
    auto lock = m_db.lock();
    auto s = m_db.prepare("UPDATE users SET password = ?2 WHERE id = ?1");
    s.bind(1, userIdNumber(id)).bind(2, digest);
    return s.run() && m_db.changes() == 1;
}

bool UserStore::setProfile(const QString &id, const QString &nickname, const QString &qq, const QString &alipay)
{
    auto lock = m_db.lock();
    auto s = m_db.prepare("UPDATE users SET nickname = ?2, qq = ?3, alipay = ?4 WHERE id = ?1");
    s.bind(1, userIdNumber(id)).bind(2, nickname).bind(3, qq).bind(4, alipay);
    return s.run() && m_db.changes() == 1;
}

UserStore::BindResult UserStore::bindMobile(const User &bound)
{
    auto lock = m_db.lock();
    // A number already on any account refuses the bind before anything is written.
    auto taken = m_db.prepare("SELECT id FROM users WHERE mobile = ?1 AND mobile <> '' LIMIT 1");
    taken.bind(1, bound.mobile);
    if (taken.next())
        return BindResult::Taken;
    // only while the account has no number: two binds racing leave the first one's
    auto s = m_db.prepare("UPDATE users SET mobile = ?2, password = ?3, nickname = ?4, qq = ?5, alipay = ?6"
                          " WHERE id = ?1 AND mobile = ''");
    s.bind(1, userIdNumber(bound.id)).bind(2, bound.mobile).bind(3, bound.passwordDigest);
    s.bind(4, bound.nickname).bind(5, bound.qq).bind(6, bound.alipay);
    if (!s.run())
        return BindResult::Failed;
    // No changed row means the id is unknown or the account already has a number, and both come
    // back as NotVisitor.
    return m_db.changes() == 1 ? BindResult::Bound : BindResult::NotVisitor;
}

bool UserStore::recordReferral(const QString &refererId, const QString &inviteeId, qint64 nowMSecs, qint64 reward)
{
    auto lock = m_db.lock();
    SqliteDb::Transaction transaction(m_db);
    if (!transaction.isOpen())
        return false;
    // The referer's count is raised first. An unknown referer changes no row, and then nothing is
    // recorded.
    auto count = m_db.prepare("UPDATE users SET referer_count = referer_count + 1 WHERE id = ?1");
    count.bind(1, userIdNumber(refererId));
    bool ok = count.run() && m_db.changes() == 1;
    if (ok) {
        auto keep =
            m_db.prepare("INSERT OR REPLACE INTO invitations (invitee_id, joined_ms, reward) VALUES (?1, ?2, ?3)");
        keep.bind(1, userIdNumber(inviteeId)).bind(2, nowMSecs).bind(3, reward);
        ok = keep.run();
    }
    // Either both writes commit or the rollback undoes the raised count as well.
    transaction.end(ok);
    return ok;
}

QList<Invitee> UserStore::invitees(const QString &refererId)
{
    QList<Invitee> list;
    if (userIdNumber(refererId) < 0)
        return list;
    auto lock = m_db.lock();
    // Invitees are found through the referer column of users. The LEFT JOIN keeps invitees with no
    // invitations row, whose time and reward read as 0. ORDER BY 2 puts the newest joins first,
    // then the higher ids.
    auto s = m_db.prepare("SELECT u.id, COALESCE(i.joined_ms, 0), COALESCE(i.reward, 0), u.points_count FROM users u"
                          " LEFT JOIN invitations i ON i.invitee_id = u.id WHERE u.referer = ?1"
                          " ORDER BY 2 DESC, u.id DESC");
    // Bound as text, to match the text referer column.
    s.bind(1, refererId);
    while (s.next())
        list.append({QString::number(s.intAt(0)), s.intAt(1), s.intAt(2), s.intAt(3)});
    return list;
}

std::optional<qint64> UserStore::settleGame(const QString &id, qint64 points)
{
    auto lock = m_db.lock();
    qint64 available = 0;
    qint64 total = 0;
    {
        auto read = m_db.prepare("SELECT available_points_count, points_count FROM users WHERE id = ?1");
        read.bind(1, userIdNumber(id));
        if (!read.next())
            return std::nullopt;
        available = read.intAt(0);
        total = read.intAt(1);
    }
    // Only a loss is checked, and it may not take the spendable points below zero. With available
    // 300, points down to -300 pass and -301 is refused. A negative balance refuses any loss.
    if (points < 0 && (available < 0 || points < -available))
        return std::nullopt;
    const qint64 nowAvailable = Saturating::add(available, points);
    auto s = m_db.prepare("UPDATE users SET available_points_count = ?2, points_count = ?3 WHERE id = ?1");
    // Total points move by the same amount as spendable points, both with saturation.
    s.bind(1, userIdNumber(id)).bind(2, nowAvailable).bind(3, Saturating::add(total, points));
    if (!s.run() || m_db.changes() != 1)
        return std::nullopt;
    return nowAvailable;
}

bool UserStore::addPointsLocked(SqliteDb &db, const QString &id, qint64 points)
{
    // ?2 appears twice and is bound once. sat_add keeps each column at the end of the integer
    // range instead of turning it into a floating-point value, and each call also adds one to
    // tasks_count.
    auto s = db.prepare("UPDATE users SET available_points_count = sat_add(available_points_count, ?2),"
                        " points_count = sat_add(points_count, ?2), tasks_count = sat_add(tasks_count, 1)"
                        " WHERE id = ?1");
    s.bind(1, userIdNumber(id)).bind(2, points);
    return s.run() && db.changes() == 1;
}

} // namespace Sandbox
