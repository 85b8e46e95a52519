#pragma once

#include "sandbox/ApiTypes.h"

#include <QString>
#include <functional>
#include <mutex>
#include <optional>

namespace Sandbox {

class SqliteDb;

// The replies given to requests that carried an idempotency key, per account and key, for a
// day: a repeat of the key (a client's resend after a lost reply) gets the first reply
// again and the endpoint does not act a second time.
class IdempotencyStore
{
public:
    static constexpr qint64 kKeepMSecs = 24LL * 3600 * 1000;
    static constexpr int kMaxKeyLength = 200;

    explicit IdempotencyStore(SqliteDb &db)
        : m_db(db)
    {
    }

    bool createSchema();

    // The reply to (account, key): the stored one when the key was seen within a day, else
    // act()'s, which is kept. A key seen with another endpoint is refused without acting.
    // Calls with a key run one at a time, so a resend that arrives while the first is still
    // acting waits for its reply instead of acting again.
    ApiReply reply(const QString &account, const QString &key, const QString &endpoint, qint64 nowMSecs,
                   const std::function<ApiReply()> &act);

private:
    std::optional<ApiReply> storedLocked(const QString &account, const QString &key, const QString &endpoint,
                                         qint64 nowMSecs, bool *otherEndpoint);
    void storeLocked(const QString &account, const QString &key, const QString &endpoint, qint64 nowMSecs,
                     const ApiReply &reply);

    SqliteDb &m_db;
    std::mutex m_acting;
};

} // namespace Sandbox
