/*
 * Makes sure the data folder exists with owner-only permissions, then opens the SQLite store in
 * it, switches it to WAL journaling and creates every store's tables. It also holds the settings
 * tests may change at run time. The version, the wall tasks and the scripted game outcomes share
 * one mutex. The double-points flag and the clock override are atomics and are read without that
 * lock. open() must succeed before any store is used, and a failed schema step closes the database
 * again.
 */
#include "sandbox/Service.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace Sandbox {

namespace {

constexpr QFileDevice::Permissions kOwnerOnly =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// The data folder holds password digests and sessions: missing folders are made for the
// owner only, from the start, and the data folder itself is narrowed to that.
bool makeOwnerOnlyDir(const QString &path)
{
    // The path is made absolute and cleaned first, so a relative or "a/../b" data folder still
    // yields a real parent for the recursion below.
    const QFileInfo info(QDir::cleanPath(QDir(path).absolutePath()));
    // Only a folder that already exists is narrowed to owner-only; existing parents found on the
    // way up keep their permissions.
    if (info.isDir())
        return QFile::setPermissions(info.absoluteFilePath(), kOwnerOnly);
    // A file or other non-folder at the path cannot become the data folder.
    if (info.exists())
        return false;
    const QFileInfo parent(info.absolutePath());
    // Missing parents are created first by recursion, each one owner-only; a parent that exists
    // but is not a folder makes the recursion fail.
    if (!parent.isDir() && !makeOwnerOnlyDir(parent.absoluteFilePath()))
        return false;
    // If mkdir fails because the folder appeared in the meantime, the isDir check still counts
    // that as success.
    return QDir(parent.absoluteFilePath()).mkdir(info.fileName(), kOwnerOnly)
           || QFileInfo(info.absoluteFilePath()).isDir();
}

} // namespace

Service::Service(const Config &config)
    : m_config(config)
    , m_version{config.versionName, config.versionContent, config.versionUrl}
    , m_tasks(WallTask::defaults())
{
}

bool Service::open(QString *error)
{
    if (!makeOwnerOnlyDir(m_config.dataDir)) {
        if (error)
            *error = u"cannot create the data folder %1"_s.arg(m_config.dataDir);
        return false;
    }
    if (!m_db.open(QDir(m_config.dataDir).filePath(u"sandbox.sqlite"_s), error))
        return false;
    {
        auto lock = m_db.lock();
        m_db.exec("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;");
    }
    // The || chain stops at the first store whose schema fails, and the later ones are not
    // attempted.
    if (!m_users.createSchema() || !m_sessions.createSchema() || !m_points.createSchema() || !m_orders.createSchema()
        || !m_loginRewards.createSchema() || !m_daily.createSchema() || !m_rankings.createSchema()
        || !m_shakes.createSchema() || !m_loginGuard.createSchema() || !m_idempotency.createSchema()
        || !m_webGames.createSchema()) {
        if (error)
            *error = u"cannot create the tables"_s;
        // Closing here leaves isOpen() false after a failed open, so nothing runs against a store
        // with missing tables.
        close();
        return false;
    }
    return true;
}

void Service::close()
{
    // The close takes the database lock, so it waits for any statement that another thread is
    // running.
    auto lock = m_db.lock();
    m_db.close();
}

bool Service::isOpen() const { return m_db.isOpen(); }

Service::Version Service::version() const
{
    std::lock_guard lock(m_mutex);
    return m_version;
}

void Service::setVersion(const Version &version)
{
    std::lock_guard lock(m_mutex);
    m_version = version;
}

QList<WallTask> Service::tasks() const
{
    std::lock_guard lock(m_mutex);
    return m_tasks;
}

void Service::setTasks(const QList<WallTask> &tasks)
{
    std::lock_guard lock(m_mutex);
    m_tasks = tasks;
}

// Precondition: n is at least 1, since both the modulo and bounded() need a positive range.
qsizetype Service::drawOutcome(qsizetype n)
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_scriptedOutcomes.isEmpty())
            return qsizetype(qAbs(m_scriptedOutcomes.takeFirst())) % n;
    }
    return qsizetype(QRandomGenerator::system()->bounded(quint32(n)));
}

void Service::scriptOutcomes(const QList<int> &outcomes)
{
    std::lock_guard lock(m_mutex);
    m_scriptedOutcomes = outcomes;
}

qint64 Service::nowMSecs() const
{
    // The atomic is read once, so a concurrent setNowMSecs cannot make the test and the returned
    // value disagree.
    const qint64 fixed = m_nowOverride;
    return fixed != 0 ? fixed : QDateTime::currentMSecsSinceEpoch();
}

} // namespace Sandbox
