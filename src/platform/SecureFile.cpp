#include "platform/SecureFile.h"

#include "platform/AppPaths.h"
#include "platform/Log.h"
#include "platform/Singletons.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <cstdio>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
struct Job {
    QString path;
    QByteArray bytes;
    std::function<void(bool)> done;
};

// One thread writes every file handed over, in order.
class Writer
{
public:
    ~Writer()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        if (m_thread.joinable())
            m_thread.join(); // after writing what is still waiting
    }

    void submit(Job job)
    {
        {
            std::lock_guard lock(m_mutex);
            // Bytes still waiting for the same file would be overwritten at once: drop them.
            for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
                if (it->path == job.path) {
                    if (it->done)
                        it->done(false);
                    m_pending.erase(it);
                    break;
                }
            }
            m_pending.append(std::move(job));
            if (!m_thread.joinable())
                m_thread = std::thread([this] { run(); });
        }
        m_changed.notify_all();
    }

    // Every file, or the one given.
    void waitUntilWritten(const QString &path = {})
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this, &path] {
            if (path.isEmpty())
                return m_pending.isEmpty() && !m_current;
            return !hasJob(path);
        });
    }

    // For bytes about to be written directly: older ones still waiting are dropped, and one
    // being written is let finish, so that they cannot overtake.
    void giveWay(const QString &path)
    {
        std::unique_lock lock(m_mutex);
        m_pending.removeIf([&path](const Job &job) {
            if (job.path != path)
                return false;
            if (job.done)
                job.done(false);
            return true;
        });
        m_changed.wait(lock, [this, &path] { return !(m_current && m_current->path == path); });
    }

    // The newest bytes handed over for the file and not yet known to be on disk.
    std::optional<QByteArray> unwritten(const QString &path)
    {
        std::lock_guard lock(m_mutex);
        for (const Job &job : std::as_const(m_pending))
            if (job.path == path)
                return job.bytes;
        if (m_current && m_current->path == path)
            return m_current->bytes;
        return std::nullopt;
    }

private:
    bool hasJob(const QString &path) const
    {
        if (m_current && m_current->path == path)
            return true;
        return std::any_of(m_pending.cbegin(), m_pending.cend(), [&path](const Job &job) { return job.path == path; });
    }

    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [this] { return !m_pending.isEmpty() || m_stop; });
            if (m_pending.isEmpty())
                return;
            m_current = m_pending.takeFirst();
            lock.unlock();
            const bool ok = SecureFile::replace(m_current->path, m_current->bytes);
            if (!ok)
                reportFailure(m_current->path);
            if (m_current->done)
                m_current->done(ok);
            lock.lock();
            m_current.reset();
            m_changed.notify_all();
        }
    }

    static void reportFailure(const QString &path)
    {
        // Logs belong to the main thread.
        if (QCoreApplication *app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app, [name = QFileInfo(path).fileName()] { Log::write(u"cannot write "_s + name); },
                Qt::QueuedConnection);
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    QList<Job> m_pending;
    std::optional<Job> m_current;
    bool m_stop = false;
    std::thread m_thread;
};

Writer &writer()
{
    static Writer w;
    return w;
}

// However the process ends normally, and before tests drop the application's folders,
// what was handed over reaches the disk.
void watchTheEnd()
{
    struct Watched;
    bool &registered = Singletons::resettable<Watched, bool>();
    if (!registered) {
        registered = true;
        Singletons::onReset([] { SecureFile::flush(); });
    }
    static QPointer<QCoreApplication> watched;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || watched == app)
        return;
    watched = app;
    QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { SecureFile::flush(); });
    qAddPostRoutine([] { SecureFile::flush(); });
}
} // namespace

namespace SecureFile {
namespace {
const QString kTemporaryMark = u".tmp-"_s;
} // namespace

bool replace(const QString &path, const QByteArray &bytes)
{
    const QFileInfo target(path);
    if (!AppPaths::makePrivateDir(target.absolutePath()))
        return false;
    // A new file next to the target, owner-only from the moment it exists (QSaveFile would
    // create it with the process's default mode), then renamed over the target in one step.
    QFile temporary;
    for (int attempt = 0; attempt < 8 && !temporary.isOpen(); ++attempt) {
        temporary.setFileName(target.absoluteFilePath() + kTemporaryMark
                              + QString::number(QRandomGenerator::global()->generate64(), 36));
        // NewOnly: a name taken by now is not ours to write to
        temporary.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    if (!temporary.isOpen())
        return false;
    const bool written =
        temporary.write(bytes) == bytes.size() && temporary.flush() && ::fdatasync(temporary.handle()) == 0;
    temporary.close();
    if (!written
        || ::rename(QFile::encodeName(temporary.fileName()).constData(),
                    QFile::encodeName(target.absoluteFilePath()).constData())
               != 0) {
        temporary.remove();
        return false;
    }
    return true;
}

void removeLeftovers(const QString &dir)
{
    // As replace() names them: the mark and a 64-bit number in base 36 (13 digits at most).
    static const QRegularExpression kTemporary(u"^.+"_s + QRegularExpression::escape(kTemporaryMark)
                                               + u"[0-9a-z]{1,13}$"_s);
    const QDateTime old = QDateTime::currentDateTimeUtc().addSecs(-60);
    const QFileInfoList files = QDir(dir).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo &file : files)
        if (kTemporary.match(file.fileName()).hasMatch() && file.lastModified() < old)
            QFile::remove(file.absoluteFilePath());
}

bool write(const QString &path, const QByteArray &bytes)
{
    writer().giveWay(path);
    if (replace(path, bytes))
        return true;
    Log::write(u"cannot write "_s + QFileInfo(path).fileName());
    return false;
}

void writeLater(const QString &path, const QByteArray &bytes, std::function<void(bool)> done)
{
    watchTheEnd();
    writer().submit({path, bytes, std::move(done)});
}

void flush(const QString &path) { writer().waitUntilWritten(path); }

std::optional<QByteArray> read(const QString &path)
{
    if (auto bytes = writer().unwritten(path))
        return bytes;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}
} // namespace SecureFile
