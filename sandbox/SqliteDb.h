#pragma once

#include <QString>
#include <QStringList>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace Sandbox {

// One SQLite connection shared by the server's threads: callers hold lock() around
// everything they do with it, transactions included. The lock is recursive so that a caller may
// hold it across calls into stores that take it themselves. Prepared statements are kept by their
// SQL text and handed out again once their user is done with them.
// Two functions are added to the SQL: sat_add(a, b) and the aggregate sat_sum(x), which stop
// at the ends of the integer range instead of failing or turning into floating point.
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
    std::unique_lock<std::recursive_mutex> lock() { return std::unique_lock(m_mutex); }

    bool exec(const char *sql);
    qint64 lastInsertId() const;
    int changes() const;

    class Statement
    {
    public:
        Statement(SqliteDb &owner, const char *sql);
        ~Statement(); // back to the owner's cache, reset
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
        SqliteDb &m_owner;
        std::string m_sql;
        sqlite3_stmt *m_stmt = nullptr;
    };
    // A statement nobody else holds: a cached one when there is one, else a new one.
    Statement prepare(const char *sql) { return Statement(*this, sql); }

    // A transaction, taken under lock(): BEGIN IMMEDIATE when none is open, else a savepoint
    // inside the open one, so that a store's own transaction becomes part of its caller's (a
    // keyed request's effect and its stored reply commit together). Rolled back unless ended
    // with end(true).
    class Transaction
    {
    public:
        explicit Transaction(SqliteDb &db);
        ~Transaction() { end(false); }
        Transaction(const Transaction &) = delete;
        Transaction &operator=(const Transaction &) = delete;

        bool isOpen() const { return m_open; }
        // Commits (releases a savepoint) when keep, else rolls back; true when kept.
        bool end(bool keep);

    private:
        SqliteDb &m_db;
        int m_level = 0; // 0: the outermost
        bool m_open = false;
    };

    // How many times SQL text was compiled since open (a statement handed out again is not).
    int compileCount() const;
    // The SQL of the statements kept for reuse: each one run since open and done with.
    QStringList cachedStatements() const;

private:
    sqlite3_stmt *take(const std::string &sql);
    void giveBack(const std::string &sql, sqlite3_stmt *stmt);
    void dropCache();

    sqlite3 *m_db = nullptr;
    std::recursive_mutex m_mutex;
    int m_transactionDepth = 0; // guarded by m_mutex
    // Idle statements by SQL text; guarded by its own lock so that statements may end after lock() is let go.
    mutable std::mutex m_cacheMutex;
    std::unordered_map<std::string, std::vector<sqlite3_stmt *>> m_idle;
    std::size_t m_idleCount = 0;
    int m_compiled = 0;
};

} // namespace Sandbox
