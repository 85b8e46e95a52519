#include "platform/Images.h"

#include "platform/Frame.h"

#include "platform/Log.h"
#include "platform/Singletons.h"
#include "platform/ThreadPriority.h"
#include "platform/Window.h"

#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

using namespace Qt::StringLiterals;

namespace {
const QString kRoot = u":/images/"_s;

struct Candidate {
    QString path;
    qreal scale;
};

QList<Candidate> candidates(const QString &name, qreal scale)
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
    if (scale > 1.0)
        return {doubled, plain};
    return {plain, doubled};
}

QList<Candidate> candidates(const QString &name) { return candidates(name, Images::scale()); }

// The file a name resolves to at this scale, or empty.
QString existingPath(const QString &name, qreal scale)
{
    const auto list = candidates(name, scale);
    const auto found =
        std::find_if(list.cbegin(), list.cend(), [](const Candidate &c) { return QFile::exists(c.path); });
    return found != list.cend() ? found->path : QString();
}

// A bundled PNG is read as one: a reader left to guess first loads every image-format plugin
// to ask whether it reads "png". Anything else, or a file that is no PNG after all, is guessed.
QImage decode(const QString &path)
{
    if (QStringView(path).mid(path.lastIndexOf(u'.') + 1).compare(u"png", Qt::CaseInsensitive) == 0) {
        QImageReader reader(path, "png");
        reader.setAutoDetectImageFormat(false);
        if (QImage image = reader.read(); !image.isNull())
            return image;
    }
    return QImageReader(path).read();
}

class Prefetch;
Prefetch &prefetched();

// Files decoded ahead on a worker thread, by path, each taken by the first image() that wants
// it. One that no worker has started is left to image(); one being decoded is waited for.
class Prefetch
{
public:
    // The worker reads through Qt, so it ends before the application object does: a launch
    // that refuses at once returns from main() while it is still decoding.
    Prefetch()
    {
        qAddPostRoutine([] { prefetched().stop(); });
    }
    ~Prefetch() { stop(); }

    // What the worker has not started is dropped; the file it is at is finished.
    void stop()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        join();
        std::lock_guard lock(m_mutex);
        std::erase_if(m_entries, [](const auto &entry) { return entry.second.state == State::Queued; });
        m_stopping = false;
    }

    void start(const QStringList &names, qreal scale)
    {
        join();
        {
            std::lock_guard lock(m_mutex);
            m_resolved = false;
        }
        m_worker = std::thread([this, names, scale] {
            ThreadPriority::runBehindInterface();
            // Finding the files is work too (the first resource lookup sets up the locale).
            QStringList paths;
            for (const QString &name : names)
                if (const QString path = existingPath(name, scale); !path.isEmpty() && !paths.contains(path))
                    paths.append(path);
            {
                std::lock_guard lock(m_mutex);
                for (const QString &path : std::as_const(paths))
                    m_entries.emplace(path, Entry{});
                m_resolved = true;
            }
            m_done.notify_all();
            for (const QString &path : std::as_const(paths))
                decodeIfQueued(path);
        });
    }

    std::optional<QImage> take(const QString &path)
    {
        std::unique_lock lock(m_mutex);
        m_done.wait(lock, [&] { return m_resolved; });
        const auto it = m_entries.find(path);
        if (it == m_entries.end())
            return std::nullopt;
        if (it->second.state == State::Queued) {
            m_entries.erase(it);
            return std::nullopt;
        }
        m_done.wait(lock, [&] { return it->second.state == State::Done; });
        QImage image = std::move(it->second.image);
        m_entries.erase(it);
        return image;
    }

private:
    enum class State { Queued, Decoding, Done };
    struct Entry {
        State state = State::Queued;
        QImage image;
    };

    void decodeIfQueued(const QString &path)
    {
        {
            std::lock_guard lock(m_mutex);
            const auto it = m_entries.find(path);
            if (m_stopping || it == m_entries.end() || it->second.state != State::Queued)
                return;
            it->second.state = State::Decoding;
        }
        QImage image = decode(path);
        {
            std::lock_guard lock(m_mutex);
            Entry &entry = m_entries[path];
            entry.image = std::move(image);
            entry.state = State::Done;
        }
        m_done.notify_all();
    }

    void join()
    {
        if (m_worker.joinable())
            m_worker.join();
    }

    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_resolved = true;
    bool m_stopping = false;
    std::map<QString, Entry> m_entries;
    std::thread m_worker;
};

Prefetch &prefetched()
{
    static Prefetch prefetch;
    return prefetch;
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
QString resourcePath(const QString &name) { return name.isEmpty() ? QString() : existingPath(name, scale()); }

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
        std::optional<QImage> decoded = prefetched().take(c.path);
        if (!decoded)
            decoded = decode(c.path);
        if (!decoded->isNull()) {
            QPixmap pixmap = QPixmap::fromImage(std::move(*decoded));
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

void prefetch(const QStringList &names) { prefetched().start(names, scale()); }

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
