#pragma once

#include <QString>
#include <QVariant>
#include <optional>

// Any value under a key in Documents/archive<key>.dat, written atomically.
namespace Archive {
QString filePath(const QString &key); // empty for a key that is not a plain name
bool write(const QString &key, const QVariant &value);
// The same off the main thread: read() sees the value at once, the disk soon after and
// before the application quits. false only for a key that is not a plain name.
bool writeLater(const QString &key, const QVariant &value);
std::optional<QVariant> read(const QString &key); // nullopt when missing or unreadable
} // namespace Archive
