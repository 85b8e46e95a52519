#pragma once

#include "net/HttpResult.h"
#include "net/Reply.h"

#include <QByteArray>
#include <QStringList>

// The idempotency key of one kind of user action on a screen (an order, a claim, a save).
// Doing the same thing again while the last attempt's outcome is unknown (no answer, an
// answer that does not read, a lost session) sends the same key, so the server acts at most
// once and answers the repeat with what it did; once the server has answered, the next
// attempt is a new action with a key of its own.
class ActionKey
{
public:
    // The key for an attempt at `action`: the fields that make it this action (what the user
    // asked for, never tokens or times). The kept key when the unsettled attempt asked for
    // the same, else a new one.
    QByteArray keyFor(const QStringList &action);
    // The same for an action the user's record counts once the server has done it (the days
    // signed in, the orders placed, an inviter bound): `counted` is that count in the stored
    // record now, kept with a new key.
    QByteArray keyFor(const QStringList &action, qint64 counted);
    // The server's reply to the attempt: one that reads, other than a lost session, settles it.
    void replied(const HttpResult &result) { replied(Reply::parse(result)); }
    void replied(const Reply::Parsed &reply);
    void settle();
    // The key kept for an unsettled attempt; empty when there is none.
    QByteArray key() const { return m_key; }
    // Whether a record from the server (a re-login, say) has replaced ours since the last
    // action was first sent: that record already holds whatever the server did for it, and
    // the server's first answer, given again to the same key, must not be booked on top.
    bool serverRecordSince() const;
    // Whether such a record counts the action already (`counted` is its count now, above the
    // one kept with the key): the server's first answer, given again, is then not booked.
    bool countedInServerRecord(qint64 counted) const { return serverRecordSince() && counted > m_countedAtFirstSend; }
    // When the kept key was made, in ms since the epoch: a time the request carries stays the
    // first attempt's, so that the same key always comes with the same request.
    qint64 firstAttemptMSecs() const { return m_firstAttemptMSecs; }

private:
    QByteArray m_action; // a digest of the action's fields: typed passwords are not kept
    QByteArray m_key;
    qint64 m_serverRecordAtFirstSend = 0;
    qint64 m_countedAtFirstSend = 0;
    qint64 m_firstAttemptMSecs = 0;
};
