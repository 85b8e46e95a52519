/*
 * Stores login sessions in the "sessions" table, keyed by a random id with the owning user and two
 * timestamps. open() creates a session, firstLive() resolves request ids to a live session and
 * refreshes its last use, and liveOf() lists a user's live sessions without touching them. Every
 * method takes the database lock for its whole run. A session is live when its last use is no more
 * than idleMSecs before the given time, and both lookups apply the same boundary.
 */
#include "sandbox/SessionStore.h"

#include "sandbox/SqliteDb.h"

#include <QRandomGenerator>

namespace Sandbox {

bool SessionStore::createSchema()
{
    auto lock = m_db.lock();
    return m_db.exec("CREATE TABLE IF NOT EXISTS sessions ("
                     " id TEXT PRIMARY KEY, user_id INTEGER NOT NULL, created_ms INTEGER NOT NULL,"
                     " last_used_ms INTEGER NOT NULL);"
                     "CREATE INDEX IF NOT EXISTS sessions_user ON sessions(user_id);");
}

QString SessionStore::open(const QString &userId, qint64 nowMSecs)
{
    // session ids must not be guessable: they are the only credential of later requests
    quint32 words[4];
    // Sixteen random bytes from the system source give the 32 upper-case hex digits of the id.
    QRandomGenerator::system()->fillRange(words);
    const QString id =
        QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(words), sizeof(words)).toHex().toUpper());

    auto lock = m_db.lock();
    // ?3 fills both timestamps, so a new session starts with creation and last use equal.
    auto s = m_db.prepare("INSERT INTO sessions (id, user_id, created_ms, last_used_ms) VALUES (?1, ?2, ?3, ?3)");
    s.bind(1, id).bind(2, userId.toLongLong()).bind(3, nowMSecs);
    // An empty string means the insert failed, and callers must not treat it as a session id.
    return s.run() ? id : QString();
}

std::optional<SessionStore::Live> SessionStore::firstLive(const QStringList &ids, qint64 nowMSecs, qint64 idleMSecs)
{
    auto lock = m_db.lock();
    for (const QString &id : ids) {
        // The ids are tried in the order given, and the first live one wins even if a later id is
        // also live.
        auto s = m_db.prepare("SELECT user_id, last_used_ms FROM sessions WHERE id = ?1");
        s.bind(1, id);
        // Unknown ids and stale ones are skipped. The test is strict: with now 10000, last use
        // 4000 and idle 6000, the idle time 6000 is not above 6000, so the session is still live.
        if (!s.next() || nowMSecs - s.intAt(1) > idleMSecs)
            continue;
        const QString userId = QString::number(s.intAt(0));
        // MAX keeps last use from moving backwards when the server clock is set to an earlier
        // time.
        auto touch = m_db.prepare("UPDATE sessions SET last_used_ms = MAX(last_used_ms, ?2) WHERE id = ?1");
        touch.bind(1, id).bind(2, nowMSecs).run();
        return Live{id, userId};
    }
    return std::nullopt;
}

QStringList SessionStore::liveOf(const QString &userId, qint64 nowMSecs, qint64 idleMSecs)
{
    QStringList ids;
    auto lock = m_db.lock();
    auto s = m_db.prepare("SELECT id FROM sessions WHERE user_id = ?1 AND last_used_ms >= ?2"
                          " ORDER BY last_used_ms DESC, created_ms DESC");
    // last_used >= now - idle is the same boundary as firstLive, written as a cutoff.
    s.bind(1, userId.toLongLong()).bind(2, nowMSecs - idleMSecs);
    while (s.next())
        ids.append(s.textAt(0));
    return ids;
}

void SessionStore::expire(const QString &userId, const QString &except)
{
    auto lock = m_db.lock();
    // With an empty user every session is deleted and `except` is ignored.
    if (userId.isEmpty()) {
        m_db.exec("DELETE FROM sessions");
        return;
    }
    // With the default empty `except`, the user's sessions are all deleted, since open() never
    // stores an empty id.
    auto s = m_db.prepare("DELETE FROM sessions WHERE user_id = ?1 AND id != ?2");
    s.bind(1, userId.toLongLong()).bind(2, except).run();
}

bool SessionStore::end(const QString &sessionId)
{
    auto lock = m_db.lock();
    auto s = m_db.prepare("DELETE FROM sessions WHERE id = ?1");
    s.bind(1, sessionId);
    // changes() == 1 separates an unknown id, which deletes nothing but still runs, from a real
    // end.
    return s.run() && m_db.changes() == 1;
}

} // namespace Sandbox
