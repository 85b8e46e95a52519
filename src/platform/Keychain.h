#pragma once

#include <QString>
#include <optional>

// Items by service and user name, kept in the device folder so that they survive the
// deletion of the application's data. One owner-only file.
namespace Keychain {
QString filePath();
// Handed to the disk writer, as SecureFile::writeLater: read back at once. True.
bool set(const QString &service, const QString &account, const QString &password);
std::optional<QString> get(const QString &service, const QString &account);
} // namespace Keychain
