#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Files that hold the user record, the session or keychain items: replaced atomically,
// readable by the owner only.
namespace SecureFile {
bool write(const QString &path, const QByteArray &bytes);
// The same without a log line, safe on any thread.
bool replace(const QString &path, const QByteArray &bytes);
std::optional<QByteArray> read(const QString &path);
} // namespace SecureFile
