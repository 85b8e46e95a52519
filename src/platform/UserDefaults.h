#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// Strings, integers and flags by key in the application's preferences, written through at once.
namespace UserDefaults {
std::optional<QString> string(const QString &key);
void setString(const QString &key, const QString &value);
qint64 integer(const QString &key); // 0 when absent or not a number
void setInteger(const QString &key, qint64 value);
bool flag(const QString &key);      // false when absent
void setFlag(const QString &key, bool value);
bool contains(const QString &key);
void remove(const QString &key);
// The file behind it (for tests and the launcher).
QString filePath();
} // namespace UserDefaults
