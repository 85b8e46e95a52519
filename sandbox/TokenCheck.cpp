/*
 * Accepts a client token only when it has the exact length for its kind (64 plain, 96 finish) and
 * parses with the given table. Its time must lie within the window of now on either side. A finish
 * token must also carry the double MD5 hex of a non-empty session id as its tail.
 */
#include "sandbox/TokenCheck.h"

#include "protocol/Crypto.h"

#include <cstdlib>

namespace Sandbox::TokenCheck {

namespace {

bool timeOk(const ClientToken::Parsed &p, qint64 nowMSecs, qint64 windowMSecs)
{
    return std::llabs(p.msecs - nowMSecs) <= windowMSecs;
}

} // namespace

bool plainTokenOk(const QString &token, const ClientToken::Table &table, qint64 nowMSecs, qint64 windowMSecs)
{
    if (token.size() != 64)
        return false;
    const auto parsed = ClientToken::parse(token, table);
    return parsed && timeOk(*parsed, nowMSecs, windowMSecs);
}

bool finishTokenOk(const QString &token, const ClientToken::Table &commonTable, const QString &sessionId,
                   qint64 nowMSecs, qint64 windowMSecs)
{
    if (token.size() != 96 || sessionId.isEmpty())
        return false;
    const auto parsed = ClientToken::parse(token, commonTable);
    return parsed && timeOk(*parsed, nowMSecs, windowMSecs)
           && parsed->sessionTail == Crypto::md5Hex(Crypto::md5Hex(sessionId));
}

} // namespace Sandbox::TokenCheck
