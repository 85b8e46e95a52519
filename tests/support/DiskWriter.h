#pragma once

#include "platform/AppPaths.h"
#include "platform/SecureFile.h"

#include <QCoreApplication>
#include <QFile>

#include <future>
#include <memory>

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
        auto inside = std::make_shared<std::promise<void>>();
        m_inside = inside->get_future();
        SecureFile::writeLater(AppPaths::documentFile(QStringLiteral("held-writer")), QByteArray(),
                               [gate = m_gate.get_future().share(), inside](bool) {
                                   inside->set_value();
                                   gate.wait();
                               });
    }
    ~HeldWriter() { release(); }

    // Until the writer is inside the held write: nothing handed over before it still waits.
    void waitUntilInside() { m_inside.wait(); }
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
    std::future<void> m_inside;
    bool m_released = false;
};
