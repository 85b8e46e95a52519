/*
 * Turns a banner address into a cache file name and reads that file, or queues a write of it,
 * through SecureFile in the banner_cache folder under Documents.
 */
#include "ui/widgets/BannerImageCache.h"

#include "platform/AppPaths.h"
#include "platform/SecureFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {
constexpr qsizetype kMaxExtension = 5;

// Keeps only ASCII letters and digits after the last dot of the last path segment, lowercased:
// "Banner.JPG" gives "jpg", while no dot, nothing left or more than five characters gives "img".
QString extensionOf(const QString &address)
{
    const QString path = QUrl(address).path();
    const QString last = path.mid(path.lastIndexOf(u'/') + 1);
    const qsizetype dot = last.lastIndexOf(u'.');
    QString extension;
    if (dot >= 0) {
        for (const QChar c : last.mid(dot + 1).toLower())
            if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
                extension += c;
    }
    if (extension.isEmpty() || extension.size() > kMaxExtension)
        return u"img"_s;
    return extension;
}
} // namespace

namespace BannerImageCache {
QString folder() { return AppPaths::documents() + u"/banner_cache"_s; }

QString fileName(const QString &address)
{
    const QByteArray digest = QCryptographicHash::hash(address.toUtf8(), QCryptographicHash::Sha256).toHex();
    // A SHA-256 hex digest is 64 characters, so each name is 64 + 1 + at most 5 characters, and
    // the same address always maps to the same file.
    return QString::fromLatin1(digest) + u'.' + extensionOf(address);
}

QString filePath(const QString &fileName) { return folder() + u'/' + fileName; }

std::optional<QPixmap> read(const QString &fileName)
{
    // Through the disk writer: a picture handed over a moment ago is found too.
    const auto bytes = SecureFile::read(filePath(fileName));
    QPixmap image;
    if (!bytes || !image.loadFromData(*bytes))
        return std::nullopt;
    return image;
}

bool write(const QString &fileName, const QByteArray &bytes)
{
    // True means only that the bytes were handed to the writer; the write itself happens later.
    SecureFile::writeLater(filePath(fileName), bytes);
    return true;
}
} // namespace BannerImageCache
