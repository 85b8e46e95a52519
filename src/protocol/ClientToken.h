#pragma once

#include <QString>
#include <array>
#include <optional>

// The time part of the client tokens: 13 millisecond digits scrambled with a table.
namespace ClientToken {

using Table = std::array<int, 7>;

// The 13 scrambled characters of a millisecond time (Latin-1 bytes).
QByteArray scrambleTime(qint64 msecs, const Table &table);

struct Parsed {
    qint64 msecs = 0;    // the time read back through the table
    QByteArray random;   // the 35 characters after it
    QString sessionTail; // for finish tokens: the 32 characters after the 64
};

// Reads a common or login token (64 chars) or a finish token (96 chars).
std::optional<Parsed> parse(const QString &token, const Table &table);

} // namespace ClientToken
