#pragma once

#include "sandbox/ApiTypes.h"

#include <QString>
#include <functional>

namespace Sandbox {

class SqliteDb;

// The replies given to requests that carried an idempotency key, per owner and key, for a
// day: a repeat of the key (a client's resend after a lost reply) gets the first reply
// again and the endpoint does not act a second time. The endpoint's effect and its stored
// reply commit in one transaction, so a crash between them leaves neither. A stored reply is
// bound to its request, and kept sealed under a key drawn from the idempotency key, which the
// store does not keep: what it holds gives away no new password or session.
class IdempotencyStore
{
public:
    static constexpr qint64 kKeepMSecs = 24LL * 3600 * 1000;
    static constexpr int kMaxKeyLength = 200;
    // Keys one owner may bring within a window; each stored reply takes room for a day.
    static constexpr qint64 kLimitWindowMSecs = 3600LL * 1000;
    static constexpr int kMaxKeysPerWindow = 1000;

    // Whose keys these are: an account, or a caller without a session by its address.
    static QString accountOwner(const QString &userId) { return QStringLiteral("account:") + userId; }
    static QString addressOwner(const QString &address) { return QStringLiteral("address:") + address; }

    struct Call {
        QString owner; // accountOwner() or addressOwner()
        QByteArray key;
        QString endpoint;
        QByteArray fingerprint; // what makes the request this action: fingerprint()
    };

    explicit IdempotencyStore(SqliteDb &db)
        : m_db(db)
    {
    }

    bool createSchema();

    // The reply to the call: the stored one when its key was seen within a day for the same
    // request, else act()'s, which is kept with act()'s effect. A key seen with another
    // endpoint or another request is refused without acting, as is a key past the owner's
    // limit. Calls with a key run one at a time, so a resend that arrives while the first is
    // still acting waits for its reply instead of acting again.
    ApiReply reply(const Call &call, qint64 nowMSecs, const std::function<ApiReply()> &act);

    // A digest of the request's method, endpoint and parameters, less those that change from
    // one sending of the same action to the next (its token, the mark of a resend).
    static QByteArray fingerprint(const RecordedRequest &request);

    qint64 storedCount();

private:
    SqliteDb &m_db;
};

} // namespace Sandbox
