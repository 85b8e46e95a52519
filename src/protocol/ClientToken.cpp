/*
 * Writes and reads the time part of the client token. scrambleTime adds to each decimal digit of a
 * millisecond time a table entry picked by its position modulo 7. parse undoes that on the first
 * 13 bytes of the token's base64 part, then checks the other 35 bytes against the token alphabet.
 */
#include "protocol/ClientToken.h"

#include "protocol/Crypto.h"
#include "protocol/ProtocolDefaults.h"

#include <cstring>

namespace ClientToken {

QByteArray scrambleTime(qint64 msecs, const Table &table)
{
    const QByteArray digits = QByteArray::number(msecs);
    QByteArray out(digits.size(), '\0');
    for (qsizetype i = 0; i < digits.size(); ++i)
        out[i] = static_cast<char>((static_cast<unsigned char>(digits[i]) + table[static_cast<size_t>(i % 7)]) & 0xFF);
    return out;
}

std::optional<Parsed> parse(const QString &token, const Table &table)
{
    // 64 characters is the bare token; 96 adds a 32-character session tail, which is kept as it
    // is.
    if (token.size() != 64 && token.size() != 96)
        return std::nullopt;
    const auto bytes = Crypto::base64Decode(token.left(64));
    if (!bytes || bytes->size() != 48)
        return std::nullopt;
    Parsed p;
    QByteArray digits;
    for (int i = 0; i < 13; ++i) {
        const int d = static_cast<unsigned char>(bytes->at(i)) - table[static_cast<size_t>(i % 7)];
        if (d < '0' || d > '9')
            return std::nullopt;
        digits.append(static_cast<char>(d));
    }
    p.msecs = digits.toLongLong();
    p.random = bytes->mid(13);
    for (const char c : std::as_const(p.random))
        if (!std::strchr(Protocol::kTokenAlphabet, c) || c == '\0')
            return std::nullopt;
    if (token.size() == 96)
        p.sessionTail = token.mid(64);
    return p;
}

} // namespace ClientToken
