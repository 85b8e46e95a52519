/*
 * Checks a sign-on string against a user. The string must begin with the user's sign-on key,
 * followed by the id's length in decimal and a step digit, '2' or '3'. Next comes a random part of
 * id length plus 30 characters, where every step-th character spells the id. The string ends with
 * md5Hex(md5Hex(random part)).
 */
#include "sandbox/SignOnCheck.h"

#include "protocol/Crypto.h"

namespace Sandbox {

namespace {
constexpr qsizetype kRandomExtra = 30;
constexpr qsizetype kDigestLength = 32;
} // namespace

bool signOnMatches(const QString &sso, const User &user)
{
    const QString &id = user.id;
    const QString key = user.signOnKey();
    // An empty id or key never matches, so a user without a key cannot sign on this way.
    if (id.isEmpty() || key.isEmpty() || !sso.startsWith(key))
        return false;
    const QString length = QString::number(id.size());
    QStringView rest = QStringView(sso).mid(key.size());
    if (!rest.startsWith(length))
        return false;
    rest = rest.mid(length.size());
    const qsizetype randomLength = id.size() + kRandomExtra;
    // For a 5-character id the random part is 35 characters long, so the rest must be 1 + 35 + 32
    // = 68 characters.
    if (rest.size() != 1 + randomLength + kDigestLength || (rest.front() != u'2' && rest.front() != u'3'))
        return false;
    const qsizetype step = rest.front().digitValue();
    const QString random = rest.mid(1, randomLength).toString();
    for (qsizetype i = 0; i < id.size(); ++i)
        if (random.at(i * step) != id.at(i))
            return false;
    return rest.mid(1 + randomLength) == Crypto::md5Hex(Crypto::md5Hex(random));
}

} // namespace Sandbox
