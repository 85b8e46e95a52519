#pragma once

#include "platform/AppPaths.h"
#include "platform/SecureFile.h"

#include <QCoreApplication>
#include <QFile>

#include <future>

// What a file holds on disk once the application's disk writer has caught up.
inline QByteArray onDisk(const QString &path)
{
    SecureFile::flush();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Everything handed to the disk writer is on disk, and the steps that waited for it (a
// keyed request, a wall giving up points) have run.
inline void diskCaughtUp()
{
    SecureFile::flush();
    QCoreApplication::processEvents();
}

// Keeps the application's disk writer busy until released (or destroyed), so that a test can
// see what waits for the disk: whatever is handed over meanwhile stays unwritten.
class HeldWriter
{
public:
    HeldWriter()
    {
        SecureFile::writeLater(AppPaths::documentFile(QStringLiteral("held-writer")), QByteArray(),
                               [gate = m_gate.get_future().share()](bool) { gate.wait(); });
    }
    ~HeldWriter() { release(); }
    HeldWriter(const HeldWriter &) = delete;
    HeldWriter &operator=(const HeldWriter &) = delete;

    void release()
    {
        if (!m_released) {
            m_released = true;
            m_gate.set_value();
        }
    }

private:
    std::promise<void> m_gate;
    bool m_released = false;
};
