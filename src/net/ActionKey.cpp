/*
 * Keeps one idempotency key for an action until a readable reply settles it. keyFor hashes the
 * action's fields and reuses the kept key while that digest matches; replied or settle clears it.
 * The record count and time taken with each new key let callers tell whether a server record has
 * arrived since.
 */
#include "net/ActionKey.h"

#include "net/HttpUtil.h"
#include "platform/Clock.h"
#include "store/KorBusinessContext.h"

#include <QCryptographicHash>

QByteArray ActionKey::keyFor(const QStringList &action)
{
    QCryptographicHash digest(QCryptographicHash::Sha256);
    for (const QString &field : action) {
        const QByteArray bytes = field.toUtf8();
        // length first, so that ("ab", "c") and ("a", "bc") differ
        digest.addData(QByteArray::number(bytes.size()));
        digest.addData(QByteArrayView(":"));
        digest.addData(bytes);
    }
    const QByteArray wanted = digest.result();
    // A new key only when none is kept or the fields changed; the server record count and time are
    // taken with it.
    if (m_key.isEmpty() || wanted != m_action) {
        m_action = wanted;
        m_key = HttpRequest::newIdempotencyKey();
        m_serverRecordAtFirstSend = KorBusinessContext::serverRecordCount();
        m_firstAttemptMSecs = Clock::currentMSecsSinceEpoch();
    }
    return m_key;
}

QByteArray ActionKey::keyFor(const QStringList &action, qint64 counted)
{
    // Comparing the kept key before and after shows whether a new key was made; only then is
    // counted kept.
    const QByteArray unsettled = m_key;
    const QByteArray key = keyFor(action);
    if (key != unsettled)
        m_countedAtFirstSend = counted;
    return key;
}

void ActionKey::replied(const Reply::Parsed &reply)
{
    if (reply.kind == Reply::Kind::Unparsed || reply.isSessionError())
        return;
    settle();
}

bool ActionKey::serverRecordSince() const
{
    return KorBusinessContext::serverRecordCount() != m_serverRecordAtFirstSend;
}

void ActionKey::settle()
{
    m_key.clear();
    m_action.clear();
}
