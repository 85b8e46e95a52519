#include "sandbox/SqliteDb.h"

#include <QFile>

#include <sqlite3.h>

namespace Sandbox {

SqliteDb::~SqliteDb() { close(); }

bool SqliteDb::open(const QString &path, QString *error)
{
    close();
    const QByteArray file = path.toUtf8();
    if (sqlite3_open_v2(file.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr)
        != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(m_db));
        close();
        return false;
    }
    sqlite3_busy_timeout(m_db, 2000);
    // It holds password digests and sessions.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

void SqliteDb::close()
{
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
}

bool SqliteDb::exec(const char *sql) { return m_db && sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

qint64 SqliteDb::lastInsertId() const { return m_db ? sqlite3_last_insert_rowid(m_db) : 0; }

int SqliteDb::changes() const { return m_db ? sqlite3_changes(m_db) : 0; }

SqliteDb::Statement::Statement(sqlite3 *db, const char *sql)
{
    if (db && sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
}

SqliteDb::Statement::~Statement() { sqlite3_finalize(m_stmt); }

SqliteDb::Statement &SqliteDb::Statement::bind(int index, qint64 value)
{
    if (m_stmt)
        sqlite3_bind_int64(m_stmt, index, value);
    return *this;
}

SqliteDb::Statement &SqliteDb::Statement::bind(int index, const QString &value)
{
    if (m_stmt) {
        const QByteArray utf8 = value.toUtf8();
        sqlite3_bind_text(m_stmt, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
    }
    return *this;
}

bool SqliteDb::Statement::next() { return m_stmt && sqlite3_step(m_stmt) == SQLITE_ROW; }

bool SqliteDb::Statement::run()
{
    if (!m_stmt)
        return false;
    int rc;
    while ((rc = sqlite3_step(m_stmt)) == SQLITE_ROW) {
    }
    return rc == SQLITE_DONE;
}

qint64 SqliteDb::Statement::intAt(int column) const { return m_stmt ? sqlite3_column_int64(m_stmt, column) : 0; }

QString SqliteDb::Statement::textAt(int column) const
{
    if (!m_stmt)
        return {};
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, column)) : QString();
}

} // namespace Sandbox
