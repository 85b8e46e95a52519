/*
 * Keeps spent login tokens in the database, and counts failed password checks and password
 * retrievals in memory, one list of times per key, all under one mutex. mayTry only reads the
 * counts, noteFailure and spendRetrieval add the current time under each non-empty key, and
 * noteSuccess clears the account key. Times that fall out of the window are dropped only when
 * their key is checked. The whole table is swept only once it holds more than 4096 keys.
 */
#include "sandbox/LoginGuard.h"

#include "sandbox/SqliteDb.h"

using namespace Qt::StringLiterals;

namespace Sandbox {

namespace {
// an address never holds a space
QString accountKey(const QString &account, const QString &address)
{
    // An empty account gives an empty key, which every caller skips. The address is part of the
    // key, so failures at one address never count against the same account tried from another.
    return account.isEmpty() ? QString() : u"account:"_s + address + u' ' + account;
}
QString addressKey(const QString &address) { return address.isEmpty() ? QString() : u"address:"_s + address; }
QString retrievalKey(const char16_t *kind, const QString &name)
{
    return name.isEmpty() ? QString() : u"retrieval-"_s + QStringView(kind) + u':' + name;
}
constexpr qsizetype kSweepAbove = 4096;
} // namespace

bool LoginGuard::createSchema()
{
    auto lock = m_db.lock();
    return m_db.exec("CREATE TABLE IF NOT EXISTS used_login_tokens ("
                     " token TEXT PRIMARY KEY, used_ms INTEGER NOT NULL);"
                     "CREATE INDEX IF NOT EXISTS used_login_tokens_time ON used_login_tokens(used_ms);");
}

bool LoginGuard::spendToken(const QString &token, qint64 nowMSecs, qint64 keepMSecs)
{
    auto lock = m_db.lock();
    {
        auto forget = m_db.prepare("DELETE FROM used_login_tokens WHERE used_ms < ?1");
        // Forgetting old tokens first keeps the table to tokens used within keepMSecs. An older
        // token is inserted afresh and passes here, so its own age has to refuse it.
        forget.bind(1, nowMSecs - keepMSecs).run();
    }
    auto s = m_db.prepare("INSERT OR IGNORE INTO used_login_tokens (token, used_ms) VALUES (?1, ?2)");
    s.bind(1, token).bind(2, nowMSecs);
    // INSERT OR IGNORE changes no row for a token that is already stored, so changes() is 1 only
    // on the token's first use.
    return s.run() && m_db.changes() == 1;
}

bool LoginGuard::overLimit(const QString &key, int limit, qint64 nowMSecs, qint64 windowMSecs)
{
    if (key.isEmpty())
        return false;
    const auto it = m_failures.find(key);
    if (it == m_failures.end())
        return false;
    // Keeps only the times in (now - window, now]. With a 60000 ms window and now = 100000, a
    // failure at 40000 is dropped and one at 40001 stays. Times later than now are dropped too.
    it->removeIf([&](qint64 at) { return at <= nowMSecs - windowMSecs || at > nowMSecs; });
    // A key whose times have all left the window is erased, so it takes no memory.
    if (it->isEmpty()) {
        m_failures.erase(it);
        return false;
    }
    // A limit of 0 never refuses. With a limit of 5, the fifth failure inside the window refuses
    // the next try.
    return limit > 0 && it->size() >= limit;
}

bool LoginGuard::mayTry(const QString &account, const QString &address, qint64 nowMSecs)
{
    std::lock_guard lock(m_mutex);
    const bool accountOver =
        overLimit(accountKey(account, address), m_limits.accountFailures, nowMSecs, m_limits.windowMSecs);
    const bool addressOver = overLimit(addressKey(address), m_limits.addressFailures, nowMSecs, m_limits.windowMSecs);
    return !accountOver && !addressOver;
}

void LoginGuard::noteFailure(const QString &account, const QString &address, qint64 nowMSecs)
{
    std::lock_guard lock(m_mutex);
    sweep(nowMSecs);
    // Each failure counts once under the account key at this address and once under the address
    // key; an empty key is skipped.
    for (const QString &key : {accountKey(account, address), addressKey(address)})
        if (!key.isEmpty())
            m_failures[key].append(nowMSecs);
}

bool LoginGuard::spendRetrieval(const QString &address, const QString &device, qint64 nowMSecs)
{
    std::lock_guard lock(m_mutex);
    sweep(nowMSecs);
    const QString keys[] = {retrievalKey(u"address", address), retrievalKey(u"device", device)};
    // Both keys are checked before either is counted, so a refused retrieval counts nothing. A
    // device at its limit refuses even when its address is still under the limit.
    for (const QString &key : keys)
        if (overLimit(key, m_limits.retrievals, nowMSecs, m_limits.retrievalWindowMSecs))
            return false;
    for (const QString &key : keys)
        if (!key.isEmpty())
            m_failures[key].append(nowMSecs);
    return true;
}

void LoginGuard::sweep(qint64 nowMSecs)
{
    if (m_failures.size() <= kSweepAbove)
        return;
    // guesses at many unknown accounts or devices must not fill memory
    const QStringList keys = m_failures.keys();
    // The keys are copied first because overLimit may erase entries while the loop runs.
    for (const QString &key : keys) {
        const bool retrieval = key.startsWith(u"retrieval-"_s);
        // drops what is out of the window
        overLimit(key, 0, nowMSecs, retrieval ? m_limits.retrievalWindowMSecs : m_limits.windowMSecs);
    }
}

void LoginGuard::noteSuccess(const QString &account, const QString &address)
{
    std::lock_guard lock(m_mutex);
    // Only the account's key at this address is cleared. The address's own count stays, so logging
    // in to one account does not reset guesses made at others.
    m_failures.remove(accountKey(account, address));
}

} // namespace Sandbox
