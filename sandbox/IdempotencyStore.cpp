/*
 * Keeps the reply of each keyed request, so that a repeat of its idempotency key gets that reply
 * and the handler does not run again. reply() looks up the owner's key digest inside one
 * transaction. It refuses a key reused for another endpoint or request, caps how many keys an
 * owner files per window and purges expired rows. It then runs the action and files the reply,
 * AES-256-CTR encrypted under a key drawn from owner, request fingerprint and idempotency key.
 */
#include "sandbox/IdempotencyStore.h"

#include "sandbox/SqliteDb.h"

#include "protocol/ApiNames.h"
#include "protocol/ErrorCodes.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QIODevice>

#include <optional>

#include <nettle/aes.h>
#include <nettle/ctr.h>

using namespace Qt::StringLiterals;

namespace Sandbox {

namespace {

QByteArray sha256(const QByteArray &bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256); }

// Where a key's reply is filed: a digest, from which the key cannot be had back.
QString keyId(const IdempotencyStore::Call &call)
{
    // The two prefixes keep this digest and the seal key apart, even for the same idempotency key.
    return QString::fromLatin1(sha256("replay-id\n" + call.key).toHex());
}

// The reply's own cipher key: only a caller that brings the idempotency key (with the same
// owner and request) can open what is kept.
QByteArray sealKey(const IdempotencyStore::Call &call)
{
    // Newlines separate the parts, so moving bytes from one part to the next changes the digest.
    return sha256("replay-seal\n" + call.owner.toUtf8() + '\n' + call.fingerprint + '\n' + call.key);
}

// AES-256 in counter mode; each key seals one reply only, so a zero counter is safe.
QByteArray crypt(const QByteArray &key, const QByteArray &input)
{
    aes256_ctx ctx;
    aes256_set_encrypt_key(&ctx, reinterpret_cast<const uint8_t *>(key.constData()));
    // A zero counter is used for every reply.
    uint8_t counter[AES_BLOCK_SIZE] = {};
    QByteArray out(input.size(), Qt::Uninitialized);
    ctr_crypt(&ctx, reinterpret_cast<nettle_cipher_func *>(aes256_encrypt), AES_BLOCK_SIZE, counter,
              static_cast<size_t>(input.size()), reinterpret_cast<uint8_t *>(out.data()),
              reinterpret_cast<const uint8_t *>(input.constData()));
    return out;
}

QByteArray seal(const IdempotencyStore::Call &call, const ApiReply &reply)
{
    QByteArray plain;
    QDataStream out(&plain, QIODevice::WriteOnly);
    // Must match the order unseal reads in: status, content type, headers, body.
    out << qint32(reply.status) << reply.contentType << reply.headers << reply.body;
    return crypt(sealKey(call), plain);
}

std::optional<ApiReply> unseal(const IdempotencyStore::Call &call, const QByteArray &sealed)
{
    // Counter mode deciphers by the same operation; with a wrong key the bytes are garbled, and
    // only a read the stream flags as failed gives nullopt.
    const QByteArray plain = crypt(sealKey(call), sealed);
    QDataStream in(plain);
    qint32 status = 0;
    ApiReply reply;
    in >> status >> reply.contentType >> reply.headers >> reply.body;
    if (in.status() != QDataStream::Ok)
        return std::nullopt;
    reply.status = status;
    return reply;
}

} // namespace

bool IdempotencyStore::createSchema()
{
    auto lock = m_db.lock();
    // The earlier form kept keys and replies in the clear.
    return m_db.exec("DROP TABLE IF EXISTS idempotent_replies;"
                     "CREATE TABLE IF NOT EXISTS replayed_replies ("
                     " owner TEXT NOT NULL, key_id TEXT NOT NULL, endpoint TEXT NOT NULL, fingerprint TEXT NOT NULL,"
                     " sealed TEXT NOT NULL, created_ms INTEGER NOT NULL, PRIMARY KEY (owner, key_id));"
                     "CREATE INDEX IF NOT EXISTS replayed_replies_age ON replayed_replies (created_ms);"
                     "CREATE INDEX IF NOT EXISTS replayed_replies_owner ON replayed_replies (owner, created_ms);");
}

ApiReply IdempotencyStore::reply(const Call &call, qint64 nowMSecs, const std::function<ApiReply()> &act)
{
    // Checked before any hashing or database work.
    if (call.key.size() > kMaxKeyLength)
        return ApiReply::error(ErrorCode::idempotencyKeyInvalid, 400);
    const QString id = keyId(call);
    const QString fingerprint = QString::fromLatin1(call.fingerprint.toHex());
    // Held through act(): the stores' own transactions become part of this one.
    auto lock = m_db.lock();
    // Every early return below leaves without end(true), so nothing is committed by it.
    SqliteDb::Transaction transaction(m_db);
    if (!transaction.isOpen())
        return ApiReply::error(ErrorCode::serverError, 500);
    {
        auto s = m_db.prepare("SELECT endpoint, fingerprint, sealed FROM replayed_replies"
                              " WHERE owner = ?1 AND key_id = ?2 AND created_ms > ?3");
        // Only rows younger than kKeepMSecs match; an older row is deleted below, and the key then
        // acts anew.
        s.bind(1, call.owner).bind(2, id).bind(3, nowMSecs - kKeepMSecs);
        if (s.next()) {
            // The same key with another endpoint or other parameters gets 422, and the action does
            // not run.
            if (s.textAt(0) != call.endpoint || s.textAt(1) != fingerprint)
                return ApiReply::error(ErrorCode::idempotencyKeyReused, 422);
            const auto stored = unseal(call, QByteArray::fromBase64(s.textAt(2).toLatin1()));
            return stored ? *stored : ApiReply::error(ErrorCode::serverError, 500);
        }
    }
    {
        auto count = m_db.prepare("SELECT COUNT(*) FROM replayed_replies WHERE owner = ?1 AND created_ms > ?2");
        count.bind(1, call.owner).bind(2, nowMSecs - kLimitWindowMSecs);
        // Counts only rows filed within kLimitWindowMSecs; a repeat of a known key returned above
        // and never reaches this cap.
        if (count.next() && count.intAt(0) >= kMaxKeysPerWindow)
            return ApiReply::error(ErrorCode::idempotencyKeyLimit, 429);
    }
    {
        // Purges the expired rows of every owner, not just this caller's.
        auto expired = m_db.prepare("DELETE FROM replayed_replies WHERE created_ms <= ?1");
        expired.bind(1, nowMSecs - kKeepMSecs);
        expired.run();
    }
    const ApiReply answer = act();
    // A failure of ours is not an answer to keep: the resend may act.
    if (answer.status >= 500)
        return answer;
    // The sealed bytes go in as base64 to fit the TEXT column; created_ms starts both the keep and
    // the limit windows.
    auto s =
        m_db.prepare("INSERT OR REPLACE INTO replayed_replies"
                     " (owner, key_id, endpoint, fingerprint, sealed, created_ms) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    s.bind(1, call.owner).bind(2, id).bind(3, call.endpoint).bind(4, fingerprint);
    s.bind(5, QString::fromLatin1(seal(call, answer).toBase64())).bind(6, nowMSecs);
    // If filing or committing fails, the caller gets 500, although act() has run.
    if (!s.run() || !transaction.end(true))
        return ApiReply::error(ErrorCode::serverError, 500);
    return answer;
}

QByteArray IdempotencyStore::fingerprint(const RecordedRequest &request)
{
    QByteArray text = request.method.toUtf8() + '\n' + request.endpoint.toUtf8();
    // token and finishType are left out, so a resend that carries a new token still matches;
    // percent-encoding keeps an '=' or newline inside a name or value from moving a boundary.
    for (const auto &[name, value] : request.parameters) {
        if (name == Param::token || name == Param::finishType)
            continue;
        text += '\n' + name.toUtf8().toPercentEncoding() + '=' + value.toUtf8().toPercentEncoding();
    }
    return sha256(text);
}

qint64 IdempotencyStore::storedCount()
{
    auto lock = m_db.lock();
    auto s = m_db.prepare("SELECT COUNT(*) FROM replayed_replies");
    // Counts the rows of every owner, expired ones not yet purged included.
    return s.next() ? s.intAt(0) : 0;
}

} // namespace Sandbox
