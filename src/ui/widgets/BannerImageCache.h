#pragma once

#include <QByteArray>
#include <QPixmap>
#include <QString>
#include <optional>

// Banner images kept for good in a folder of their own below Documents. A file is named by
// a digest of the whole address and a cleaned-up extension, so no server address can name
// (or reach) any other file of the application.
namespace BannerImageCache {
QString folder();
QString fileName(const QString &address);
QString filePath(const QString &fileName);
// nullopt when the file is missing or does not hold an image.
std::optional<QPixmap> read(const QString &fileName);
// Written whole and atomically, aside from the screens; read back at once in this process.
bool write(const QString &fileName, const QByteArray &bytes);
} // namespace BannerImageCache
