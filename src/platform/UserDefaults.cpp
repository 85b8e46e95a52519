#include "platform/UserDefaults.h"

#include "platform/AppPaths.h"
#include "platform/Singletons.h"
#include "platform/TextNumber.h"

#include <QFile>
#include <QSettings>
#include <memory>

using namespace Qt::StringLiterals;

namespace {
QSettings &settings()
{
    static std::unique_ptr<QSettings> s;
    if (!s) {
        s = std::make_unique<QSettings>(UserDefaults::filePath(), QSettings::IniFormat);
        Singletons::onReset([] { s.reset(); });
    }
    return *s;
}
void commit()
{
    settings().sync();
    // It holds the session id among others: owner-only, like the other stored files.
    QFile::setPermissions(UserDefaults::filePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace

namespace UserDefaults {
QString filePath() { return AppPaths::preferences() + u"/com.korvex.lumeno.ini"_s; }

std::optional<QString> string(const QString &key)
{
    const QVariant v = settings().value(key);
    if (!v.isValid())
        return std::nullopt;
    return v.toString();
}
void setString(const QString &key, const QString &value)
{
    // Unchanged values are not written again: every write is a synced file.
    const QVariant old = settings().value(key);
    if (old.isValid() && old.toString() == value)
        return;
    settings().setValue(key, value);
    commit();
}
qint64 integer(const QString &key)
{
    const QVariant v = settings().value(key);
    return v.isValid() ? TextNumber::leadingInteger(v.toString()) : 0;
}
void setInteger(const QString &key, qint64 value) { setString(key, QString::number(value)); }
bool flag(const QString &key)
{
    const QVariant v = settings().value(key);
    if (!v.isValid())
        return false;
    const QString t = v.toString().trimmed().toLower();
    return t == u"true"_s || t == u"yes"_s || TextNumber::leadingInteger(t) != 0;
}
void setFlag(const QString &key, bool value) { setString(key, value ? u"true"_s : u"false"_s); }
bool contains(const QString &key) { return settings().contains(key); }
void remove(const QString &key)
{
    if (!settings().contains(key))
        return;
    settings().remove(key);
    commit();
}
} // namespace UserDefaults
