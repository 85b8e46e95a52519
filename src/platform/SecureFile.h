#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

class QObject;

// Files that hold the user record, the session or keychain items: replaced atomically,
// readable by the owner only.
namespace SecureFile {
// On disk when it returns, after everything handed to writeLater before it. It waits for the
// disk: not for the screens' thread, which hands its writes over with writeLater.
bool write(const QString &path, const QByteArray &bytes);
// The same without a log line, safe on any thread.
bool replace(const QString &path, const QByteArray &bytes);
// Replaces the file on a background thread, so a slow disk never holds up the screens; a
// read in this process sees the new bytes at once. One thread writes every file in the order
// handed over; bytes for the file handed over just before, still waiting, are replaced, so a
// crash finds the files as they were at some moment, never newer bytes of one file beside
// older ones of another handed over after. Everything handed over is on disk before the
// application quits normally. done (optional) is called on the writing thread with the outcome.
void writeLater(const QString &path, const QByteArray &bytes, std::function<void(bool)> done = {});
// Calls then on the application's thread, where context lives, once everything handed to
// writeLater so far is on disk (at once when nothing waits): a step the service or another
// store acts on goes after what it depends on. Dropped if context is gone by then.
void whenWritten(QObject *context, std::function<void()> then);
// Waits until everything handed to writeLater is on disk, or all of it for the one file.
void flush(const QString &path = {});
std::optional<QByteArray> read(const QString &path);
// Removes the temporary files a run killed mid-write left in the folder. Only those older
// than a minute: a younger one may be another instance's write under way.
void removeLeftovers(const QString &dir);
} // namespace SecureFile
