#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace Sandbox {

class SqliteDb;

// Login sessions ("JSESSIONID"), kept with their user and last use so they survive a restart.
class SessionStore
{
public:
    explicit SessionStore(SqliteDb &db)
        : m_db(db)
    {
    }

    bool createSchema();

    // A new session for the user; returns its id (32 upper-case hex digits).
    QString open(const QString &userId, qint64 nowMSecs);
    // The first of the ids that names a live session, touched; nullopt when none does.
    struct Live {
        QString sessionId;
        QString userId;
    };
    std::optional<Live> firstLive(const QStringList &ids, qint64 nowMSecs, qint64 idleMSecs);
    // The user's live sessions, the last used first; not touched.
    QStringList liveOf(const QString &userId, qint64 nowMSecs, qint64 idleMSecs);
    // Ends the user's sessions but `except`, or every session when userId is empty.
    void expire(const QString &userId, const QString &except = {});
    // Ends one session; false when there was no such session.
    bool end(const QString &sessionId);

private:
    SqliteDb &m_db;
};

} // namespace Sandbox
