/*
 * Resolves the application's home and device folders, by default under the generic data location,
 * and makes each one owner-only before returning it. Both paths live in function-local statics, so
 * setHome and setDeviceDir apply to every later call. documentFile adds a plain-name check on top
 * of documents(). makePrivateDir creates missing parents recursively.
 */
#include "platform/AppPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {
QString &homeDir()
{
    static QString h;
    return h;
}
QString &devDir()
{
    static QString d;
    return d;
}
QString base() { return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/Lumeno"_s; }
QString ensured(const QString &path)
{
    // The result of makePrivateDir is not checked, so the path is returned even when the folder
    // could not be made.
    AppPaths::makePrivateDir(path);
    return path;
}
} // namespace

namespace AppPaths {
QString home()
{
    if (homeDir().isEmpty())
        homeDir() = base() + u"/app"_s;
    return ensured(homeDir());
}
QString documents() { return ensured(home() + u"/Documents"_s); }
QString preferences() { return ensured(home() + u"/Library/Preferences"_s); }
QString deviceDir()
{
    if (devDir().isEmpty())
        devDir() = base() + u"/device"_s;
    return ensured(devDir());
}
void setHome(const QString &dir) { homeDir() = QDir::cleanPath(QDir(dir).absolutePath()); }
void setDeviceDir(const QString &dir) { devDir() = QDir::cleanPath(QDir(dir).absolutePath()); }

QString documentFile(const QString &name)
{
    // Refusing separators and the dot names keeps the result a direct child of Documents; the
    // empty result is how callers see the refusal.
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name == u".."_s || name == u"."_s)
        return {};
    return documents() + u'/' + name;
}

bool makePrivateDir(const QString &path)
{
    constexpr QFileDevice::Permissions kOwnerOnly =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    const QFileInfo info(clean);
    if (info.isDir()) {
        constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                                     | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                                     | QFileDevice::WriteOther | QFileDevice::ExeOther;
        const QFileDevice::Permissions now = info.permissions();
        if (!(now & kOthers) && (now & kOwnerOnly) == kOwnerOnly)
            return true; // nothing to write
        return QFile::setPermissions(clean, kOwnerOnly);
    }
    // Something at the path that is not a directory is left in place and reported as failure.
    if (info.exists())
        return false;
    const QString parent = info.absolutePath();
    // Recursion stops at the first parent that already is a directory, and every parent made here
    // gets the owner-only mode too.
    if (!QFileInfo(parent).isDir() && !makePrivateDir(parent))
        return false;
    // Created with the mode at once: never readable by others, not even for a moment.
    return QDir(parent).mkdir(info.fileName(), kOwnerOnly) || QFileInfo(clean).isDir();
}
} // namespace AppPaths
