#include "platform/Images.h"

#include "platform/Frame.h"

#include "platform/Log.h"
#include "platform/Singletons.h"
#include "platform/Window.h"

#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QScreen>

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
    const Candidate doubled{kRoot + base + u"@2x."_s + extension, 2.0};
    const Candidate plain{kRoot + base + u'.' + extension, 1.0};
    // Decoding four times the pixels for a plain window costs time and memory for nothing.
    if (Images::scale() > 1.0)
        return {doubled, plain};
    return {plain, doubled};
}

// Loaded images stay: the same file gives the same pixmap (and cache key) every time.
struct Loaded;
QHash<QString, QPixmap> &cache() { return Singletons::resettable<Loaded, QHash<QString, QPixmap>>(); }
struct ScaleOverride;
std::optional<qreal> &scaleOverride() { return Singletons::resettable<ScaleOverride, std::optional<qreal>>(); }
struct DecodeObserver;
std::function<void(const QString &)> &decodeObserver()
{
    return Singletons::resettable<DecodeObserver, std::function<void(const QString &)>>();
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
    const auto list = name.isEmpty() ? QList<Candidate>() : candidates(name);
    for (const Candidate &c : list) {
        if (const auto it = cache().constFind(c.path); it != cache().constEnd())
            return *it;
        if (!QFile::exists(c.path))
            continue;
        if (decodeObserver())
            decodeObserver()(c.path);
        QPixmap pixmap;
        if (pixmap.load(c.path)) {
            pixmap.setDevicePixelRatio(c.scale);
            cache().insert(c.path, pixmap);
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
qreal scale()
{
    if (scaleOverride())
        return *scaleOverride();
    if (const Window *window = Window::instance())
        return window->devicePixelRatioF();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        return screen->devicePixelRatio();
    return 1.0;
}

void setScale(std::optional<qreal> scale) { scaleOverride() = scale; }

void setDecodeObserver(std::function<void(const QString &path)> observer) { decodeObserver() = std::move(observer); }
QLabel *imageView(QWidget *parent, const QString &objectName, const QString &image, const QRectF &frame)
{
    auto *view = new QLabel(parent);
    view->setObjectName(objectName);
    view->setScaledContents(true);
    view->setPixmap(Images::image(image));
    Frame::set(view, frame);
    return view;
}

} // namespace Images
