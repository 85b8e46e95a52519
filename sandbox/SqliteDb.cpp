/*
 * Wraps one SQLite connection opened without SQLite's own mutex, so the recursive lock() and the
 * separate cache mutex are what keep threads apart. A Statement borrows a compiled handle for its
 * SQL text from an idle map or compiles a new one. On destruction it resets the handle and returns
 * it, or finalizes it when the connection changed or the cache is full. A Transaction counts
 * depth, so only the outermost issues BEGIN IMMEDIATE and COMMIT and nested ones become numbered
 * savepoints. open registers two saturating SQL functions that the stores' updates call.
 */
#include "sandbox/SqliteDb.h"

#include "protocol/Saturating.h"

#include <QFile>

#include <sqlite3.h>

namespace Sandbox {

namespace {

// Enough for every statement the stores use; text built at run time cannot fill memory.
constexpr std::size_t kMaxIdle = 512;

// Both arguments are read as 64-bit integers, so a NULL argument counts as 0.
void satAdd(sqlite3_context *context, int, sqlite3_value **args)
{
    sqlite3_result_int64(context, Saturating::add(sqlite3_value_int64(args[0]), sqlite3_value_int64(args[1])));
}

void satSumStep(sqlite3_context *context, int, sqlite3_value **args)
{
    // sqlite3_aggregate_context zero-fills its buffer on first use, so the sum starts at 0; NULL
    // inputs are skipped, as SUM does.
    auto *sum = static_cast<qint64 *>(sqlite3_aggregate_context(context, sizeof(qint64)));
    if (sum && sqlite3_value_type(args[0]) != SQLITE_NULL)
        *sum = Saturating::add(*sum, sqlite3_value_int64(args[0]));
}

void satSumFinal(sqlite3_context *context)
{
    // Asking with size 0 allocates nothing, so the pointer is null exactly when no step ran, and
    // the result is then NULL.
    auto *sum = static_cast<qint64 *>(sqlite3_aggregate_context(context, 0));
    if (sum)
        sqlite3_result_int64(context, *sum);
    else
        sqlite3_result_null(context); // no rows, as SUM
}

bool addFunctions(sqlite3 *db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    return sqlite3_create_function_v2(db, "sat_add", 2, flags, nullptr, satAdd, nullptr, nullptr, nullptr) == SQLITE_OK
           && sqlite3_create_function_v2(db, "sat_sum", 1, flags, nullptr, nullptr, satSumStep, satSumFinal, nullptr)
                  == SQLITE_OK;
}

} // namespace

SqliteDb::~SqliteDb() { close(); }

bool SqliteDb::open(const QString &path, QString *error)
{
    close();
    const QByteArray file = path.toUtf8();
    // A failed open can still leave a handle in m_db, so the error text is read from it before
    // close releases it.
    if (sqlite3_open_v2(file.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr)
            != SQLITE_OK
        || !addFunctions(m_db)) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(m_db));
        close();
        return false;
    }
    // Waits up to 2000 ms for another connection's lock instead of failing at once with
    // SQLITE_BUSY.
    sqlite3_busy_timeout(m_db, 2000);
    // It holds password digests and sessions.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

void SqliteDb::close()
{
    // Cached statements are finalized first so that the connection can close right away.
    dropCache();
    if (m_db)
        sqlite3_close_v2(m_db); // a statement still in use keeps it until that one ends
    m_db = nullptr;
    // Depth returns to 0, so the first Transaction after a reopen begins with BEGIN IMMEDIATE.
    m_transactionDepth = 0;
}

bool SqliteDb::exec(const char *sql) { return m_db && sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

qint64 SqliteDb::lastInsertId() const { return m_db ? sqlite3_last_insert_rowid(m_db) : 0; }

int SqliteDb::changes() const { return m_db ? sqlite3_changes(m_db) : 0; }

int SqliteDb::compileCount() const
{
    std::lock_guard lock(m_cacheMutex);
    return m_compiled;
}

QStringList SqliteDb::cachedStatements() const
{
    std::lock_guard lock(m_cacheMutex);
    QStringList sql;
    for (const auto &[text, stmts] : m_idle)
        if (!stmts.empty())
            sql.append(QString::fromStdString(text));
    return sql;
}

sqlite3_stmt *SqliteDb::take(const std::string &sql)
{
    {
        std::lock_guard lock(m_cacheMutex);
        if (!m_db)
            return nullptr;
        const auto it = m_idle.find(sql);
        if (it != m_idle.end() && !it->second.empty()) {
            sqlite3_stmt *stmt = it->second.back();
            it->second.pop_back();
            --m_idleCount;
            return stmt;
        }
        // Counted before compiling, so compileCount includes compiles that then fail.
        ++m_compiled;
    }
    sqlite3_stmt *stmt = nullptr;
    // SQLITE_PREPARE_PERSISTENT tells SQLite the handle will be reused many times. On failure the
    // Statement holds null, and its binds and reads then do nothing.
    if (sqlite3_prepare_v3(m_db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return nullptr;
    }
    return stmt;
}

void SqliteDb::giveBack(const std::string &sql, sqlite3_stmt *stmt)
{
    // Reset and cleared before going idle, so the next borrower never sees an old row position or
    // old bound values.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    {
        std::lock_guard lock(m_cacheMutex);
        // One of a connection since closed, or more than the cache holds: let it go.
        if (m_db && sqlite3_db_handle(stmt) == m_db && m_idleCount < kMaxIdle) {
            m_idle[sql].push_back(stmt);
            ++m_idleCount;
            return;
        }
    }
    sqlite3_finalize(stmt);
}

void SqliteDb::dropCache()
{
    std::lock_guard lock(m_cacheMutex);
    for (auto &[sql, stmts] : m_idle)
        for (sqlite3_stmt *stmt : stmts)
            sqlite3_finalize(stmt);
    m_idle.clear();
    m_idleCount = 0;
    m_compiled = 0;
}

SqliteDb::Transaction::Transaction(SqliteDb &db)
    : m_db(db)
    , m_level(db.m_transactionDepth)
{
    // Depth 0 takes the write lock at once with BEGIN IMMEDIATE, so a read followed by a write
    // cannot fail midway on the lock upgrade. Deeper levels name their savepoints nest1, nest2 and
    // so on.
    const std::string begin = m_level == 0 ? "BEGIN IMMEDIATE" : "SAVEPOINT nest" + std::to_string(m_level);
    m_open = m_db.exec(begin.c_str());
    if (m_open)
        ++m_db.m_transactionDepth;
}

bool SqliteDb::Transaction::end(bool keep)
{
    if (!m_open)
        return false;
    m_open = false;
    // Depth drops even when COMMIT or RELEASE then fails, undoing exactly the step this object
    // added.
    --m_db.m_transactionDepth;
    if (m_level == 0) {
        if (keep && m_db.exec("COMMIT"))
            return true;
        m_db.exec("ROLLBACK");
        return false;
    }
    const std::string name = "nest" + std::to_string(m_level);
    if (keep && m_db.exec(("RELEASE " + name).c_str()))
        return true;
    // ROLLBACK TO alone leaves the savepoint on the stack; the RELEASE after it removes it, and
    // the outer transaction carries on without this level's changes.
    m_db.exec(("ROLLBACK TO " + name + "; RELEASE " + name).c_str());
    return false;
}

SqliteDb::Statement::Statement(SqliteDb &owner, const char *sql)
    : m_owner(owner)
    , m_sql(sql)
    , m_stmt(owner.take(m_sql))
{
}

SqliteDb::Statement::~Statement()
{
    if (m_stmt)
        m_owner.giveBack(m_sql, m_stmt);
}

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
        // SQLITE_TRANSIENT makes SQLite copy the bytes, needed because utf8 is destroyed at the
        // end of this block.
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
    // Steps past any rows the statement returns; only SQLITE_DONE counts as success, so a
    // constraint violation gives false.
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
    // The byte length keeps text with embedded NUL bytes whole, and a NULL column gives a null
    // QString.
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, column)) : QString();
}

} // namespace Sandbox
