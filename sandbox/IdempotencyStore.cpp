#include "sandbox/IdempotencyStore.h"

#include "sandbox/SqliteDb.h"

#include "protocol/ErrorCodes.h"

using namespace Qt::StringLiterals;

namespace Sandbox {

namespace {
QString encode(const QByteArray &bytes) { return QString::fromLatin1(bytes.toBase64()); }
QByteArray decode(const QString &text) { return QByteArray::fromBase64(text.toLatin1()); }

QString encodeHeaders(const QList<QPair<QByteArray, QByteArray>> &headers)
{
    QStringList out;
    for (const auto &[name, value] : headers)
        out << encode(name) + u':' + encode(value);
    return out.join(u',');
}

QList<QPair<QByteArray, QByteArray>> decodeHeaders(const QString &text)
{
    QList<QPair<QByteArray, QByteArray>> out;
    const auto items = text.split(u',', Qt::SkipEmptyParts);
    for (const QString &item : items) {
        const qsizetype colon = item.indexOf(u':');
        if (colon > 0)
            out.append({decode(item.left(colon)), decode(item.mid(colon + 1))});
    }
    return out;
}
} // namespace

bool IdempotencyStore::createSchema()
{
    auto lock = m_db.lock();
    return m_db.exec("CREATE TABLE IF NOT EXISTS idempotent_replies ("
                     " account TEXT NOT NULL, key TEXT NOT NULL, endpoint TEXT NOT NULL,"
                     " status INTEGER NOT NULL, content_type TEXT NOT NULL, headers TEXT NOT NULL,"
                     " body TEXT NOT NULL, created_ms INTEGER NOT NULL, PRIMARY KEY (account, key));"
                     "CREATE INDEX IF NOT EXISTS idempotent_replies_age ON idempotent_replies (created_ms);");
}

ApiReply IdempotencyStore::reply(const QString &account, const QString &key, const QString &endpoint, qint64 nowMSecs,
                                 const std::function<ApiReply()> &act)
{
    if (key.size() > kMaxKeyLength)
        return ApiReply::error(ErrorCode::idempotencyKeyInvalid, 400);
    std::lock_guard acting(m_acting);
    {
        auto lock = m_db.lock();
        bool otherEndpoint = false;
        if (auto stored = storedLocked(account, key, endpoint, nowMSecs, &otherEndpoint))
            return *stored;
        if (otherEndpoint)
            return ApiReply::error(ErrorCode::idempotencyKeyReused, 422);
    }
    const ApiReply answer = act();
    auto lock = m_db.lock();
    storeLocked(account, key, endpoint, nowMSecs, answer);
    return answer;
}

std::optional<ApiReply> IdempotencyStore::storedLocked(const QString &account, const QString &key,
                                                       const QString &endpoint, qint64 nowMSecs, bool *otherEndpoint)
{
    auto s = m_db.prepare("SELECT endpoint, status, content_type, headers, body FROM idempotent_replies"
                          " WHERE account = ?1 AND key = ?2 AND created_ms > ?3");
    s.bind(1, account).bind(2, key).bind(3, nowMSecs - kKeepMSecs);
    if (!s.next())
        return std::nullopt;
    if (s.textAt(0) != endpoint) {
        *otherEndpoint = true;
        return std::nullopt;
    }
    ApiReply r;
    r.status = static_cast<int>(s.intAt(1));
    r.contentType = s.textAt(2).toLatin1();
    r.headers = decodeHeaders(s.textAt(3));
    r.body = decode(s.textAt(4));
    return r;
}

void IdempotencyStore::storeLocked(const QString &account, const QString &key, const QString &endpoint, qint64 nowMSecs,
                                   const ApiReply &reply)
{
    {
        auto expired = m_db.prepare("DELETE FROM idempotent_replies WHERE created_ms <= ?1");
        expired.bind(1, nowMSecs - kKeepMSecs);
        expired.run();
    }
    auto s = m_db.prepare("INSERT OR REPLACE INTO idempotent_replies"
                          " (account, key, endpoint, status, content_type, headers, body, created_ms)"
                          " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    s.bind(1, account).bind(2, key).bind(3, endpoint).bind(4, qint64(reply.status));
    s.bind(5, QString::fromLatin1(reply.contentType)).bind(6, encodeHeaders(reply.headers));
    s.bind(7, encode(reply.body)).bind(8, nowMSecs);
    s.run();
}

} // namespace Sandbox
