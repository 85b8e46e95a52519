#include "platform/SecureFile.h"

#include "platform/AppPaths.h"
#include "platform/Log.h"
#include "platform/Singletons.h"
#include "platform/ThreadPriority.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QPointer>
#include <QRandomGenerator>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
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
            // Newer bytes for the file handed over last replace those still waiting: the
            // disk skips a state, never reorders two files.
            if (!m_pending.isEmpty() && !job.path.isEmpty() && m_pending.last().path == job.path) {
                if (m_pending.last().done)
                    m_pending.last().done(false);
                m_pending.last() = std::move(job);
            } else {
                m_pending.append(std::move(job));
            }
            if (!m_thread.joinable())
                m_thread = std::thread([this] {
                    ThreadPriority::runBehindInterface();
                    run();
                });
        }
        m_changed.notify_all();
    }

    // then, once everything handed over before is on disk; at once, on this thread, when
    // nothing waits.
    void whenWritten(std::function<void()> then)
    {
        {
            std::lock_guard lock(m_mutex);
            if (!m_pending.isEmpty() || m_current) {
                m_pending.append({{}, {}, [then = std::move(then)](bool) { then(); }});
                m_changed.notify_all();
                return;
            }
        }
        then();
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

    // The newest bytes handed over for the file and not yet known to be on disk.
    std::optional<QByteArray> unwritten(const QString &path)
    {
        std::lock_guard lock(m_mutex);
        for (auto job = m_pending.crbegin(); job != m_pending.crend(); ++job)
            if (job->path == path)
                return job->bytes;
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
            const bool barrier = m_current->path.isEmpty();
            const bool ok = barrier || SecureFile::replace(m_current->path, m_current->bytes);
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

namespace {
// As replace() names them: a name, the mark and a 64-bit number in base 36 (13 digits at most).
// Checked by hand: a regular expression costs a millisecond to compile on the way to the first
// screen.
bool isTemporaryName(const QString &name)
{
    const qsizetype mark = name.lastIndexOf(kTemporaryMark);
    if (mark < 1)
        return false;
    const QStringView number = QStringView(name).mid(mark + kTemporaryMark.size());
    return !number.isEmpty() && number.size() <= 13 && std::all_of(number.begin(), number.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z');
    });
}
} // namespace

void removeLeftovers(const QString &dir)
{
    const QDateTime old = QDateTime::currentDateTimeUtc().addSecs(-60);
    const QFileInfoList files = QDir(dir).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo &file : files)
        if (isTemporaryName(file.fileName()) && file.lastModified() < old)
            QFile::remove(file.absoluteFilePath());
}

bool write(const QString &path, const QByteArray &bytes)
{
    // In its turn after what was handed over before, so that it cannot overtake it.
    auto outcome = std::make_shared<std::atomic<bool>>(false);
    writeLater(path, bytes, [outcome](bool ok) { *outcome = ok; });
    flush(path);
    return *outcome;
}

void writeLater(const QString &path, const QByteArray &bytes, std::function<void(bool)> done)
{
    watchTheEnd();
    writer().submit({path, bytes, std::move(done)});
}

void whenWritten(QObject *context, std::function<void()> then)
{
    writer().whenWritten([context = QPointer(context), then = std::move(then)]() mutable {
        if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
            if (context)
                then();
            return;
        }
        // The writer's thread may not look at context, which the application's thread may
        // delete meanwhile: the application's thread does.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [context, then = std::move(then)] {
                if (context)
                    then();
            },
            Qt::QueuedConnection);
    });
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
