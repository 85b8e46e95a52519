#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <mutex>

namespace Sandbox {

class SqliteDb;

// What stands between a request and a password guess: each login token is good for one login,
// and a client with too many failed password checks (logins, the current password of a change)
// in the last window waits until older failures drop out of it. Failures, like password
// retrievals, count against what the client is: its address, and the account it tries from
// there; never against the account alone, or a stranger's guesses would lock its owner out.
class LoginGuard
{
public:
    struct Limits {
        int accountFailures = 0; // of one account from one address; 0: no limit
        int addressFailures = 0; // from one address, whatever the accounts
        qint64 windowMSecs = 0;
        int retrievals = 0; // password retrievals per address and per device; 0: no limit
        qint64 retrievalWindowMSecs = 0;
    };
    LoginGuard(SqliteDb &db, Limits limits)
        : m_db(db)
        , m_limits(limits)
    {
    }

    bool createSchema();

    // Notes the token as used; false when it was used before. Tokens older than keepMSecs
    // are forgotten: their time alone refuses them by then.
    bool spendToken(const QString &token, qint64 nowMSecs, qint64 keepMSecs);

    // A password check of the account from the address. Empty account or address: not counted.
    bool mayTry(const QString &account, const QString &address, qint64 nowMSecs);
    void noteFailure(const QString &account, const QString &address, qint64 nowMSecs);
    // The right password: the account's count at the address starts again.
    void noteSuccess(const QString &account, const QString &address);

    // A password retrieval, counted whether it succeeds or not: false, counting nothing, when
    // the address or the device has used up its retrievals in the window.
    bool spendRetrieval(const QString &address, const QString &device, qint64 nowMSecs);

private:
    // with m_mutex held
    bool overLimit(const QString &key, int limit, qint64 nowMSecs, qint64 windowMSecs);
    void sweep(qint64 nowMSecs);

    SqliteDb &m_db;
    const Limits m_limits;
    std::mutex m_mutex;
    // "account:" + address + ' ' + account, "address:" + address -> failure times;
    // "retrieval-address:"/"retrieval-device:" + name -> retrieval times
    QHash<QString, QList<qint64>> m_failures;
};

} // namespace Sandbox
