#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// Strings, integers and flags by key in the application's preferences. Readers see a value
// at once; the file is replaced (atomically, owner-only) once per turn of the event loop,
// off the main thread, and before the application quits.
namespace UserDefaults {
std::optional<QString> string(const QString &key);
void setString(const QString &key, const QString &value);
qint64 integer(const QString &key); // 0 when absent or not a number
void setInteger(const QString &key, qint64 value);
bool flag(const QString &key); // false when absent
void setFlag(const QString &key, bool value);
bool contains(const QString &key);
void remove(const QString &key);
// Writes what has changed now and waits until it is on disk (at the end, and in tests).
void synchronize();
// Hands what has changed to the disk writer now rather than at the end of this turn, in
// order with the files handed over before and after it.
void handOver();
// The file behind it (for tests and the launcher).
QString filePath();
// How many times the file has been replaced in this process (for tests).
int fileWriteCount();
} // namespace UserDefaults
