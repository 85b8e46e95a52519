#pragma once

#include <QString>
#include <mutex>

struct sqlite3;
struct sqlite3_stmt;

namespace Sandbox {

// One SQLite connection shared by the server's threads: callers hold lock() around
// everything they do with it, transactions included.
class SqliteDb
{
public:
    SqliteDb() = default;
    ~SqliteDb();
    SqliteDb(const SqliteDb &) = delete;
    SqliteDb &operator=(const SqliteDb &) = delete;

    bool open(const QString &path, QString *error);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    std::unique_lock<std::mutex> lock() { return std::unique_lock(m_mutex); }

    bool exec(const char *sql);
    qint64 lastInsertId() const;
    int changes() const;

    class Statement
    {
    public:
        Statement(sqlite3 *db, const char *sql);
        ~Statement();
        Statement(const Statement &) = delete;
        Statement &operator=(const Statement &) = delete;

        bool isValid() const { return m_stmt != nullptr; }
        Statement &bind(int index, qint64 value);
        Statement &bind(int index, const QString &value);
        bool next(); // true while a row is available
        bool run();  // runs to completion; false on error (also on a constraint)
        qint64 intAt(int column) const;
        QString textAt(int column) const;

    private:
        sqlite3_stmt *m_stmt = nullptr;
    };
    Statement prepare(const char *sql) { return Statement(m_db, sql); }

private:
    sqlite3 *m_db = nullptr;
    std::mutex m_mutex;
};

} // namespace Sandbox
