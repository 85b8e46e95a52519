/*
 * Stores QVariant values in one file per key under Documents, writing a magic number and a format
 * number before the value. A fixed QDataStream version keeps the writer and the reader in step.
 * All disk access goes through SecureFile. The key becomes part of a file name, so a key with a
 * separator gives an empty path and every operation fails.
 */
#include "platform/Archive.h"

#include "platform/AppPaths.h"
#include "platform/SecureFile.h"

#include <QDataStream>
#include <QIODevice>

using namespace Qt::StringLiterals;

namespace {
constexpr quint32 kMagic = 0x4C4D4152; // "LMAR"
constexpr quint32 kFormat = 1;

QByteArray encoded(const QVariant &value)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out << kMagic << kFormat << value;
    return bytes;
}
} // namespace

namespace Archive {
QString filePath(const QString &key) { return AppPaths::documentFile(u"archive"_s + key + u".dat"_s); }

bool write(const QString &key, const QVariant &value)
{
    const QString path = filePath(key);
    return !path.isEmpty() && SecureFile::write(path, encoded(value));
}

bool writeLater(const QString &key, const QVariant &value)
{
    const QString path = filePath(key);
    if (path.isEmpty())
        return false;
    SecureFile::writeLater(path, encoded(value));
    return true;
}

std::optional<QVariant> read(const QString &key)
{
    const QString path = filePath(key);
    if (path.isEmpty())
        return std::nullopt;
    const auto bytes = SecureFile::read(path);
    if (!bytes)
        return std::nullopt;
    QDataStream in(*bytes);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0, format = 0;
    QVariant value;
    in >> magic >> format >> value;
    // A truncated stream, a foreign file or another format number all read as absent, never as a
    // partial value.
    if (in.status() != QDataStream::Ok || magic != kMagic || format != kFormat)
        return std::nullopt;
    return value;
}
} // namespace Archive
