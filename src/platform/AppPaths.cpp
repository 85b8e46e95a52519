#include "platform/AppPaths.h"

#include <QDir>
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
    QDir().mkpath(path);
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
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name == u".."_s || name == u"."_s)
        return {};
    return documents() + u'/' + name;
}
} // namespace AppPaths
