#include "platform/Images.h"

#include "platform/Log.h"

#include <QFile>
#include <QHash>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {
const QString kRoot = u":/images/"_s;

struct Candidate {
    QString path;
    qreal scale;
};

QList<Candidate> candidates(const QString &name)
{
    QString base = name;
    QString extension = u"png"_s;
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot > 0) {
        base = name.left(dot);
        extension = name.mid(dot + 1);
    }
    if (base.endsWith(u"@2x"_s))
        return {{kRoot + base + u'.' + extension, 2.0}};
    return {{kRoot + base + u"@2x."_s + extension, 2.0}, {kRoot + base + u'.' + extension, 1.0}};
}

// Loaded images stay: the same name gives the same pixmap (and cache key) every time.
QHash<QString, QPixmap> &cache()
{
    static QHash<QString, QPixmap> images;
    return images;
}
} // namespace

namespace Images {
QString resourcePath(const QString &name)
{
    if (name.isEmpty())
        return {};
    const auto list = candidates(name);
    for (const Candidate &c : list)
        if (QFile::exists(c.path))
            return c.path;
    return {};
}

bool exists(const QString &name) { return !resourcePath(name).isEmpty(); }

QPixmap image(const QString &name)
{
    if (const auto it = cache().constFind(name); it != cache().constEnd())
        return *it;
    const auto list = candidates(name);
    for (const Candidate &c : list) {
        QPixmap pixmap;
        if (QFile::exists(c.path) && pixmap.load(c.path)) {
            pixmap.setDevicePixelRatio(c.scale);
            cache().insert(name, pixmap);
            return pixmap;
        }
    }
    Log::write(u"image missing: "_s + name);
    return missingImage();
}

QPixmap imageWithColor(const QColor &color)
{
    QImage pixel(1, 1, QImage::Format_ARGB32_Premultiplied);
    pixel.fill(color);
    return QPixmap::fromImage(pixel);
}

QPixmap missingImage()
{
    QPixmap pixmap(60, 60);
    pixmap.setDevicePixelRatio(2.0);
    pixmap.fill(QColor(255, 0, 255, 60));
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(255, 0, 255), 2));
    const QRectF box(1, 1, 28, 28);
    painter.drawRect(box);
    painter.drawLine(box.topLeft(), box.bottomRight());
    painter.drawLine(box.topRight(), box.bottomLeft());
    return pixmap;
}
} // namespace Images
