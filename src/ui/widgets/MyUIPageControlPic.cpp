/*
 * A looping banner carousel: n images are laid out as n + 2 pages, with a copy of the last image
 * before the first and a copy of the first after the last. When scrolling lands on a copy, the
 * view jumps to the real page of the same image. Images are either given ready-made or named by
 * address; for addresses, cached files are used and the missing ones are downloaded through a
 * BannerDownloadQueue. The carousel is built only once every slot holds an image. After that, a
 * timer advances one page every m_time seconds; dragging stops it and the end of a drag restarts
 * it. Tapping image i opens link i from m_pageArray over the tab shell, with the user id appended.
 */
#include "ui/widgets/MyUIPageControlPic.h"

#include "platform/Background.h"
#include "platform/Frame.h"
#include "platform/Log.h"
#include "platform/ScreenFactory.h"
#include "platform/ViewController.h"
#include "platform/ViewTag.h"
#include "platform/Window.h"
#include "protocol/ApiNames.h"
#include "store/JsonValue.h"
#include "store/KorBusinessContext.h"
#include "ui/widgets/BannerDownloadQueue.h"
#include "ui/widgets/BannerImageCache.h"
#include "ui/widgets/PicData.h"
#include "ui/widgets/WidgetTap.h"

#include <QLabel>
#include <QTimer>
#include <QUrl>
#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace {
constexpr int kQueueWidth = 3;
// Width given to each dot: five images make an 80-point row at x = (320 - 80) / 2 = 120.
constexpr int kDotPitch = 16;

// The screen owning the window's root widget, or null when there is no window.
ViewController *tabShell()
{
    Window *window = Window::instance();
    return window ? ViewController::forWidget(window->rootWidget()) : nullptr;
}
} // namespace

// This constructor makes no scroll view, so configScrollView returns at once for it.
MyUIPageControlPic::MyUIPageControlPic(const QRectF &frame, QWidget *parent)
    : QWidget(parent)
{
    Frame::set(this, frame);
}

MyUIPageControlPic::MyUIPageControlPic(const QRectF &frame, const std::optional<QStringList> &arrImgPath,
                                       const QList<QPixmap> &arrImg, const QStringList &pageImg, QWidget *parent)
    : QWidget(parent)
    , m_pageArray(pageImg)
{
    Frame::set(this, frame);
    // Without addresses, every given pixmap fills its slot and the carousel is built at once.
    if (!arrImgPath) {
        for (const QPixmap &image : arrImg)
            m_images.append(image);
        configInit();
        configScrollView();
        return;
    }
    m_queue = new BannerDownloadQueue(kQueueWidth, this);
    configInit();
    QStringList requested;
    for (const QString &address : *arrImgPath) {
        // Each address maps to a cache file name. Its slot is filled from the cache or left empty
        // until a download arrives.
        const QString name = BannerImageCache::fileName(address);
        m_fileNames.append(name);
        m_images.append(BannerImageCache::read(name));
        // One download per address, however often the list names it.
        if (m_images.last() || requested.contains(name))
            continue;
        requested.append(name);
        // The guarded pointer makes a response that arrives after this widget is destroyed do
        // nothing.
        QPointer<MyUIPageControlPic> self(this);
        m_queue->get(QUrl(address), [self, name](const BannerDownloadQueue::Result &result) {
            if (!self)
                return;
            // A request that got no answer is logged and marked failed. Its slot stays empty, so
            // the carousel is not built.
            if (!result.answered) {
                Log::write(u"banner download failed: "_s + result.error);
                self->m_failed = true;
                return;
            }
            // A status other than 200 is also marked failed, without a log line.
            if (result.status != 200) {
                self->m_failed = true;
                return;
            }
            // The PicData lives only for this callback; showImage uses it before it is freed.
            auto pic = std::make_unique<PicData>();
            pic->setFilename(name);
            pic->setData(result.body);
            self->showImage(pic.get());
        });
    }
    // If everything came from the cache, the carousel is built now; otherwise the download that
    // fills the last slot builds it.
    if (allImagesPresent())
        configScrollView();
}

MyUIPageControlPic::~MyUIPageControlPic() = default;

bool MyUIPageControlPic::allImagesPresent() const
{
    for (const auto &image : m_images)
        if (!image)
            return false;
    return true;
}

void MyUIPageControlPic::showImage(QObject *picData)
{
    auto *pic = qobject_cast<PicData *>(picData);
    if (!pic)
        return;
    QPixmap image;
    if (!image.loadFromData(pic->data())) {
        // Not an image: a failed download, and nothing goes into the cache.
        Log::write(u"banner download is not an image"_s);
        m_failed = true;
        return;
    }
    // Every slot with this file name gets the image, which covers addresses listed more than once
    // but downloaded once.
    bool known = false;
    for (qsizetype i = 0; i < m_fileNames.size(); ++i) {
        if (m_fileNames[i] == pic->filename()) {
            m_images[i] = image;
            known = true;
        }
    }
    // A file name no slot asked for is neither cached nor shown.
    if (!known)
        return;
    // The raw bytes are cached only after they have decoded as an image.
    BannerImageCache::write(pic->filename(), pic->data());
    if (allImagesPresent())
        configScrollView();
}

void MyUIPageControlPic::configInit()
{
    // Seconds between automatic advances; 10 gives a 10000 ms timer interval.
    m_time = 10;
    auto *scroll = new ScrollView(this);
    scroll->setObjectName(u"myScrollView"_s);
    Frame::set(scroll, QRectF(0, 0, 320, 125));
    Background::set(scroll, Qt::white);
    scroll->setPagingEnabled(true);
    scroll->setShowsHorizontalScrollIndicator(false);
    scroll->setShowsVerticalScrollIndicator(false);
    connect(scroll, &ScrollView::didScroll, this, &MyUIPageControlPic::scrollViewDidScroll);
    connect(scroll, &ScrollView::willBeginDragging, this, &MyUIPageControlPic::scrollViewWillBeginDragging);
    connect(scroll, &ScrollView::didEndDragging, this, &MyUIPageControlPic::scrollViewDidEndDragging);
    connect(scroll, &ScrollView::didEndDecelerating, this, &MyUIPageControlPic::scrollViewDidEndDecelerating);
    // Shown once the pages are built.
    scroll->hide();
    m_scrollView = scroll;
}

void MyUIPageControlPic::configScrollView()
{
    const int n = static_cast<int>(m_images.size());
    // The carousel is built at most once, and never with no images or no scroll view.
    if (m_built || n == 0 || !m_scrollView)
        return;
    m_built = true;
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    const qreal w = m_scrollView->width();
    const qreal h = m_scrollView->height();
    auto addView = [this, w, h](int position, const QPixmap &image) {
        auto *view = new QLabel(m_scrollView->contentView());
        view->setObjectName(u"bannerImage"_s);
        view->setScaledContents(true);
        view->setPixmap(image);
        Frame::set(view, QRectF(w * position, 0, w, h));
        view->show();
        return view;
    };
    // Position 0 shows the last image, positions 1 to n show the real images (tagged 0 to n - 1),
    // and n + 1 shows the first; three images A, B, C give C A B C A. Only the real images take
    // taps.
    addView(0, *m_images.last());
    for (int i = 0; i < n; ++i) {
        QLabel *view = addView(i + 1, *m_images[i]);
        ViewTag::set(view, i);
        WidgetTap::attach(view, [this](QWidget *tapped) { clickLabelEnter(ViewTag::of(tapped)); });
    }
    addView(n + 1, *m_images.first());
    // Three images on a 320-wide view give a 1600-wide content area.
    m_scrollView->setContentSize(QSizeF(w * (n + 2), h));
    m_scrollView->show();
    // Starts on position 1, the first real image, without animation.
    showPosition(1);

    auto *dots = new PageControl(this);
    dots->setObjectName(u"pageControl"_s);
    // The phone draws the dots beyond the control's small bounds; ours must hold them all,
    // centred where the phone centres them.
    const int width = kDotPitch * n;
    Frame::set(dots, QRectF((320 - width) / 2, 100, width, 16));
    dots->setNumberOfPages(n);
    dots->setCurrentPage(0);
    connect(dots, &PageControl::valueChanged, this, &MyUIPageControlPic::pageTurn);
    dots->show();
    m_pageControl = dots;

    m_timer = new QTimer(this);
    m_timer->setInterval(static_cast<int>(m_time * 1000));
    connect(m_timer, &QTimer::timeout, this, &MyUIPageControlPic::scrollToNextPage);
    // The timer repeats and starts at once.
    startTimer();
}

void MyUIPageControlPic::startTimer()
{
    if (m_timer)
        m_timer->start();
}

bool MyUIPageControlPic::isAutoAdvancing() const { return m_timer && m_timer->isActive(); }
int MyUIPageControlPic::advanceIntervalMs() const { return m_timer ? m_timer->interval() : 0; }

// Advances only while the timer runs, and reports whether it did.
bool MyUIPageControlPic::advanceNow()
{
    if (!isAutoAdvancing())
        return false;
    scrollToNextPage();
    return true;
}

QList<QLabel *> MyUIPageControlPic::imageViews() const
{
    // Only the n + 2 banner views themselves, not their descendants.
    return m_scrollView
               ? m_scrollView->contentView()->findChildren<QLabel *>(u"bannerImage"_s, Qt::FindDirectChildrenOnly)
               : QList<QLabel *>();
}

void MyUIPageControlPic::showPosition(int k)
{
    // Jumps to position k without animation: x = width * k.
    m_scrollView->setContentOffset(QPointF(m_scrollView->width() * k, 0), false);
}

int MyUIPageControlPic::positionNear() const
{
    const qreal w = m_scrollView->width();
    const int n = static_cast<int>(m_images.size());
    // Rounds to the nearest position: with w = 320, x = 479 gives floor(319 / 320) + 1 = 1 and x =
    // 480 gives 2; x = 0 gives 0. The result is clamped to 0..n + 1.
    const int k = static_cast<int>(std::floor((m_scrollView->contentOffset().x() - w / 2) / w)) + 1;
    return std::clamp(k, 0, n + 1);
}

void MyUIPageControlPic::scrollToNextPage()
{
    if (!m_pageControl)
        return;
    // Dot p is shown at position p + 1, so p + 2 is the next image. From the last dot that is the
    // copy of the first image, so the view jumps straight to position 1: with n = 3 and p = 2, it
    // goes to 4, then to 1.
    const int p = m_pageControl->currentPage();
    showPosition(p + 2);
    if (p + 1 == m_images.size())
        showPosition(1);
}

void MyUIPageControlPic::scrollViewDidScroll()
{
    if (!m_pageControl)
        return;
    const int n = static_cast<int>(m_images.size());
    const int k = positionNear();
    // Copies map to the dot of the image they show: 0 goes to n - 1, n + 1 goes to 0, and any
    // other k goes to k - 1.
    m_pageControl->setCurrentPage(k == 0 ? n - 1 : k == n + 1 ? 0 : k - 1);
}

void MyUIPageControlPic::scrollViewWillBeginDragging()
{
    // Dragging stops the automatic advance so that it does not move the page under the finger.
    if (m_timer)
        m_timer->stop();
}

void MyUIPageControlPic::scrollViewDidEndDragging(bool willDecelerate)
{
    Q_UNUSED(willDecelerate);
    // Restarting the timer begins a full interval again, whether or not the drag goes on
    // decelerating.
    startTimer();
}

void MyUIPageControlPic::scrollViewDidEndDecelerating()
{
    if (!m_pageControl)
        return;
    const int n = static_cast<int>(m_images.size());
    const int k = positionNear();
    Log::write(QString::asprintf("the current offset==%f", m_scrollView->contentOffset().x()));
    Log::write(QString::asprintf("the current page==%d", k));
    // Landing on a copy jumps to the real page of the same image (0 to n, n + 1 to 1), so the next
    // swipe can carry on past either end.
    if (k == 0) {
        showPosition(n);
        m_pageControl->setCurrentPage(n - 1);
        Log::write(u"the last image"_s);
    } else if (k == n + 1) {
        showPosition(1);
        m_pageControl->setCurrentPage(0);
        Log::write(u"the first image"_s);
    } else {
        m_pageControl->setCurrentPage(k - 1);
    }
    Log::write(QString::asprintf("pageControl currentPage==%d", m_pageControl->currentPage()));
}

void MyUIPageControlPic::pageTurn()
{
    if (!m_pageControl)
        return;
    // A dot tap shows that image directly and stops the timer; only the end of a later drag
    // restarts it.
    showPosition(m_pageControl->currentPage() + 1);
    Log::write(QString::asprintf("myscrollView.contentOffSet.x==%f", m_scrollView->contentOffset().x()));
    Log::write(QString::asprintf("pageControl currentPage==%d", m_pageControl->currentPage()));
    if (m_timer)
        m_timer->stop();
}

QString MyUIPageControlPic::linkWithUserId(const QString &link)
{
    const QString userId = JsonValue::textOr(KorBusinessContext::sharedInstance().userDic.value(UserField::id));
    // The user id joins with "&" when the link already has a query, otherwise with "?": "a.html"
    // becomes "a.html?userId=42" and "a?x=1" becomes "a?x=1&userId=42". The id is percent-encoded.
    const QString joiner = link.contains(u'?') ? u"&userId="_s : u"?userId="_s;
    return link + joiner + QString::fromUtf8(QUrl::toPercentEncoding(userId));
}

void MyUIPageControlPic::clickLabelEnter(int index)
{
    // Out-of-range indexes and empty links are ignored.
    if (m_pageArray.isEmpty() || index < 0 || index >= m_pageArray.size())
        return;
    const QString link = m_pageArray.at(index);
    if (link.isEmpty())
        return;
    ViewController *shell = tabShell();
    if (!shell) {
        Log::write(u"banner: no screen to open the banner page over"_s);
        return;
    }
    // The page screen is created by class name and gets the link through its "webSiteStr" property
    // before being presented with animation.
    ViewController *page = ScreenFactory::create(kBannerPageClass);
    page->setProperty("webSiteStr", linkWithUserId(link));
    shell->presentViewController(page, true);
}
