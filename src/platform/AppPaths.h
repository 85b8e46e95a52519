#pragma once

#include <QString>

// Where the application's data lives: its home (Documents/, Library/Preferences/) and
// the device folder that outlives the application's data (keychain, device identifiers).
namespace AppPaths {
QString home();
QString documents();
QString preferences();
QString deviceDir();

void setHome(const QString &dir);
void setDeviceDir(const QString &dir);

// A file in Documents; names with a path separator or ".." are refused (empty result).
QString documentFile(const QString &name);

// The folder and any missing parents, made for the owner only (0700); an existing folder
// is narrowed to that, its parents are left as they are.
bool makePrivateDir(const QString &path);
} // namespace AppPaths
