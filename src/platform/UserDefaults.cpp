/*
 * Keeps the preferences in memory, loaded from the ini file on first use and rewritten whole from
 * the map in QSettings' own format. A change marks the store dirty and queues one write for the
 * current turn of the event loop, which SecureFile carries out later; synchronize writes at once
 * and waits, and runs on reset, on aboutToQuit and as a post routine. Without an application
 * object every change is written at once. The written counter counts only writes that reported
 * success.
 */
#include "platform/UserDefaults.h"

#include "platform/AppPaths.h"
#include "platform/SecureFile.h"
#include "platform/Singletons.h"
#include "platform/TextNumber.h"

#include <QCoreApplication>
#include <QMap>
#include <QPointer>
#include <QSettings>
#include <QStringEncoder>

#include <atomic>
#include <memory>

using namespace Qt::StringLiterals;

namespace {
// Times the file has been replaced.
std::atomic<int> &written()
{
    static std::atomic<int> count = 0;
    return count;
}

// The text QSettings writes for a key of the general section.
QByteArray iniKey(const QString &key)
{
    // Letters, digits, '_', '-' and '.' stay as they are, '/' becomes '\', and others are
    // percent-escaped: a space gives "%20", and a character past 0xFF gives "%U" and four hex
    // digits.
    QByteArray out;
    for (const QChar c : key) {
        const char16_t ch = c.unicode();
        if (ch == u'/')
            out += '\\';
        else if ((ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') || (ch >= u'0' && ch <= u'9') || ch == u'_'
                 || ch == u'-' || ch == u'.')
            out += char(ch);
        else if (ch <= 0xFF)
            out += '%' + QByteArray::number(ch, 16).toUpper().rightJustified(2, '0');
        else
            out += "%U" + QByteArray::number(ch, 16).toUpper().rightJustified(4, '0');
    }
    return out;
}

bool isHexDigit(char16_t ch)
{
    return (ch >= u'0' && ch <= u'9') || (ch >= u'a' && ch <= u'f') || (ch >= u'A' && ch <= u'F');
}

// The text QSettings writes for a string value, so that it reads it back unchanged.
QByteArray iniValue(QString text)
{
    // A value holding a NUL is wrapped as @String(...), and one already starting with '@' gets a
    // second '@', so the reader does not take it for a typed value.
    if (text.contains(QChar::Null))
        text = u"@String("_s + text + u')';
    else if (text.startsWith(u'@'))
        text.prepend(u'@');
    QByteArray out;
    bool needsQuotes = false;
    bool escapeNextIfDigit = false;
    QStringEncoder toUtf8(QStringEncoder::Utf8);
    for (const QChar c : std::as_const(text)) {
        const char16_t ch = c.unicode();
        if (ch == u';' || ch == u',' || ch == u'=')
            needsQuotes = true;
        // After a \0 or \x escape a following hex digit would be read as part of it, so it is
        // escaped too; the flag stays set across the run, so a byte 0x01 then "ab" becomes
        // \x1\x61\x62.
        if (escapeNextIfDigit && isHexDigit(ch)) {
            out += "\\x" + QByteArray::number(ch, 16);
            continue;
        }
        escapeNextIfDigit = false;
        switch (ch) {
        case u'\0':
            out += "\\0";
            escapeNextIfDigit = true;
            break;
        case u'\a':
            out += "\\a";
            break;
        case u'\b':
            out += "\\b";
            break;
        case u'\f':
            out += "\\f";
            break;
        case u'\n':
            out += "\\n";
            break;
        case u'\r':
            out += "\\r";
            break;
        case u'\t':
            out += "\\t";
            break;
        case u'\v':
            out += "\\v";
            break;
        case u'"':
        case u'\\':
            out += '\\';
            out += char(ch);
            break;
        default:
            if (ch <= 0x1F) {
                out += "\\x" + QByteArray::number(ch, 16);
                escapeNextIfDigit = true;
            } else {
                // Characters from 0x20 up are written as their UTF-8 bytes.
                out += QByteArray(toUtf8(QStringView(&c, 1)));
            }
        }
    }
    // A value with ';', ',' or '=' or a space at either end is quoted, so the reader keeps it
    // whole.
    if (needsQuotes || out.startsWith(' ') || out.endsWith(' '))
        out = '"' + out + '"';
    return out;
}

struct Store {
    QString path;
    QMap<QString, QString> values;
    bool dirty = false;
    bool turnScheduled = false;

    // As QSettings writes it: a key with a slash goes into the section named by its first part.
    QByteArray text() const
    {
        QMap<QByteArray, QByteArray> sections;
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            const qsizetype slash = it.key().indexOf(u'/');
            // A key without a slash has slash -1, so mid(0) keeps the whole key under General;
            // "ui/theme" goes into section [ui] as theme.
            const QByteArray section = slash > 0 ? iniKey(it.key().left(slash)) : QByteArray("General");
            sections[section] += iniKey(it.key().mid(slash + 1)) + '=' + iniValue(it.value()) + '\n';
        }
        QByteArray out;
        // General comes first, and an empty store still writes a lone [General] header; the other
        // sections follow in byte order, each after a blank line.
        if (const auto general = sections.take("General"); !general.isEmpty() || sections.isEmpty())
            out += "[General]\n" + general;
        for (auto it = sections.cbegin(); it != sections.cend(); ++it)
            out += (out.isEmpty() ? "[" : "\n[") + it.key() + "]\n" + it.value();
        return out;
    }
};

std::unique_ptr<Store> &loaded()
{
    static std::unique_ptr<Store> s;
    return s;
}

Store &store()
{
    std::unique_ptr<Store> &s = loaded();
    // Loaded on first use; after a reset the next call reads the file again and registers its own
    // reset hook.
    if (!s) {
        s = std::make_unique<Store>();
        s->path = UserDefaults::filePath();
        const QSettings file(s->path, QSettings::IniFormat);
        const QStringList keys = file.allKeys();
        for (const QString &key : keys)
            s->values.insert(key, file.value(key).toString());
        Singletons::onReset([] {
            // A reset stands for the end of the process: what was set is kept.
            UserDefaults::synchronize();
            loaded().reset();
        });
    }
    return *s;
}

void submitIfDirty()
{
    Store *s = loaded().get();
    if (!s)
        return;
    // Cleared even when nothing changed, so the next change schedules a new turn.
    s->turnScheduled = false;
    if (!s->dirty)
        return;
    s->dirty = false;
    // dirty is cleared before the write is handed over, so a change made while it is pending
    // queues a write of its own.
    SecureFile::writeLater(s->path, s->text(), [](bool ok) {
        if (ok)
            ++written();
    });
}

// However the process ends normally, the last values reach the disk first.
void watchQuit(QCoreApplication *app)
{
    static QPointer<QCoreApplication> watched;
    // Hooks each application object only once; both hooks call synchronize, and the later of them
    // finds nothing dirty and only waits on pending writes.
    if (watched == app)
        return;
    watched = app;
    QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { UserDefaults::synchronize(); });
    qAddPostRoutine([] { UserDefaults::synchronize(); });
}

void writeSoon(Store &s)
{
    s.dirty = true;
    QCoreApplication *app = QCoreApplication::instance();
    // With no event loop to wait for, the change is written at once.
    if (!app) {
        UserDefaults::synchronize();
        return;
    }
    watchQuit(app);
    // One queued call per turn: later changes in the same turn only set dirty.
    if (s.turnScheduled)
        return;
    s.turnScheduled = true;
    // Every change made in this turn of the event loop goes into one file write.
    QMetaObject::invokeMethod(
        app, [] { submitIfDirty(); }, Qt::QueuedConnection);
}

} // namespace

namespace UserDefaults {
QString filePath() { return AppPaths::preferences() + u"/com.korvex.lumeno.ini"_s; }

std::optional<QString> string(const QString &key)
{
    const auto &values = store().values;
    const auto it = values.constFind(key);
    if (it == values.cend())
        return std::nullopt;
    return *it;
}
void setString(const QString &key, const QString &value)
{
    Store &s = store();
    const auto it = s.values.constFind(key);
    // Setting the value a key already has writes nothing.
    if (it != s.values.cend() && *it == value)
        return;
    s.values.insert(key, value);
    writeSoon(s);
}
qint64 integer(const QString &key)
{
    const auto v = string(key);
    return v ? TextNumber::leadingInteger(*v) : 0;
}
void setInteger(const QString &key, qint64 value) { setString(key, QString::number(value)); }
bool flag(const QString &key)
{
    const auto v = string(key);
    if (!v)
        return false;
    const QString t = v->trimmed().toLower();
    // Trimmed and case-blind: "TRUE", " yes " and "2" count as true; "no", "false", "abc" and "0"
    // as false.
    return t == u"true"_s || t == u"yes"_s || TextNumber::leadingInteger(t) != 0;
}
void setFlag(const QString &key, bool value) { setString(key, value ? u"true"_s : u"false"_s); }
bool contains(const QString &key) { return store().values.contains(key); }
void remove(const QString &key)
{
    Store &s = store();
    if (s.values.remove(key) > 0)
        writeSoon(s);
}
void synchronize()
{
    Store *s = loaded().get();
    if (!s)
        return;
    // With nothing new to write it still waits until writes already handed to SecureFile are done.
    if (!s->dirty) {
        SecureFile::flush(s->path);
        return;
    }
    s->dirty = false;
    // Written in place and synchronously, not queued as submitIfDirty does.
    if (SecureFile::write(s->path, s->text()))
        ++written();
}
void handOver() { submitIfDirty(); }
int fileWriteCount() { return written().load(); }
} // namespace UserDefaults
