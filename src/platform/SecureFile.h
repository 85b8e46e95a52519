#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

// Files that hold the user record, the session or keychain items: replaced atomically,
// readable by the owner only.
namespace SecureFile {
// On disk when it returns; bytes for the file still waiting from writeLater are dropped.
bool write(const QString &path, const QByteArray &bytes);
// The same without a log line, safe on any thread.
bool replace(const QString &path, const QByteArray &bytes);
// Replaces the file on a background thread, so a slow disk never holds up the screens; a
// read in this process sees the new bytes at once. Only the newest bytes waiting for a file
// are written. Everything handed over is on disk before the application quits normally.
// done (optional) is called on the writing thread with the outcome.
void writeLater(const QString &path, const QByteArray &bytes, std::function<void(bool)> done = {});
// Waits until everything handed to writeLater is on disk, or all of it for the one file.
void flush(const QString &path = {});
std::optional<QByteArray> read(const QString &path);
// Removes the temporary files a run killed mid-write left in the folder. Only those older
// than a minute: a younger one may be another instance's write under way.
void removeLeftovers(const QString &dir);
} // namespace SecureFile
