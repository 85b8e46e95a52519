/*
 * Tests the banner carousel: how it lays out its pages, loads its pictures through the on-disk
 * cache and the download queue, fails as a whole, advances and scrolls, and opens links. Each test
 * scripts PNG replies on a sandbox server, builds a 320×125 carousel inside a shown window, and
 * then checks its views, scroll offsets, dots, cache files and the requests the sandbox saw. Pages
 * are told apart by colour: each banner is a flat fill from kColours, read back by sampling one
 * pixel. Fresh environment, sandbox and window objects are made before each test and destroyed
 * after it.
 */
#include "SandboxFixture.h"
#include "TestEnv.h"
#include "Wait.h"
#include "WidgetTestSupport.h"

#include "platform/AppPaths.h"
#include "platform/Frame.h"
#include "platform/SecureFile.h"
#include "platform/ViewTag.h"
#include "store/AppConfig.h"
#include "store/KorBusinessContext.h"
#include "ui/widgets/BannerDownloadQueue.h"
#include "ui/widgets/BannerImageCache.h"
#include "ui/widgets/MyUIPageControlPic.h"
#include "ui/widgets/PicData.h"

#include <QBuffer>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QtTest>

using Sandbox::ScriptedReply;

namespace {
// One fill per banner, so a page can be told from another by a single sampled pixel; serveThree
// gives banner i the colour at index i.
const QList<QColor> kColours = {QColor(220, 80, 60), QColor(60, 170, 90), QColor(70, 110, 200)};

// Encodes a 640×250 PNG of one flat colour, with an optional white caption drawn in the middle at
// 60 pixels so screenshots show which banner is which.
QByteArray png(const QColor &colour, const QString &caption = {})
{
    QImage image(640, 250, QImage::Format_RGB32);
    image.fill(colour);
    if (!caption.isEmpty()) {
        QPainter painter(&image);
        painter.setPen(Qt::white);
        QFont font = painter.font();
        font.setPixelSize(60);
        painter.setFont(font);
        painter.drawText(image.rect(), Qt::AlignCenter, caption);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Reads the shown picture's pixel a quarter of the way in from the top-left rather than the true
// centre, so the caption png draws in the middle never decides the colour.
QColor centreOf(const QLabel *view)
{
    const QImage image = view->pixmap().toImage();
    return image.pixelColor(image.width() / 4, image.height() / 4);
}
} // namespace

class TestCarousel : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void noBannersBuildsNothing_data();
    void noBannersBuildsNothing();
    void threeBannersInAddressOrder();
    void givenImagesNeedNoDownload();
    void cacheHitsAndMisses();
    void sameAddressIsFetchedOnce();
    void cacheNamesNeverReachAppFiles();
    void failedDownloads_data();
    void failedDownloads();
    void downloadQueueRunsThreeAtATime();
    void autoAdvance_data();
    void autoAdvance();
    void dotsTapStopsAdvanceUntilDrag();
    void dragOntoTheCopyOfTheLast();
    void tapOpensTheLinkWithUserId_data();
    void tapOpensTheLinkWithUserId();

private:
    // Scripts one reply and returns the full address a carousel can fetch it from.
    QString serve(const QString &path, const ScriptedReply &reply);
    QStringList serveThree();
    // Builds a shown carousel on the window's root view; passing std::nullopt means no address
    // list at all, which differs from an empty list.
    MyUIPageControlPic *carousel(const std::optional<QStringList> &addresses, const QStringList &links = {});

    // Created in init and released in cleanup, so every test starts with no logs, no scripted
    // replies and no cache left over from the last one.
    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<SandboxFixture> m_sandbox;
    std::unique_ptr<ShownWindow> m_window;
};

void TestCarousel::init()
{
    m_env = std::make_unique<TestEnv>();
    m_sandbox = std::make_unique<SandboxFixture>();
    // Must follow the sandbox's creation and precede any carousel, so the app's server root points
    // at this test's sandbox.
    AppConfig::instance().serverRoot = m_sandbox->serverRoot();
    m_window = std::make_unique<ShownWindow>();
}

void TestCarousel::cleanup()
{
    // The window goes first, taking the carousels parented to its root view with it, before the
    // environment and sandbox they use are torn down.
    m_window.reset();
    m_env.reset();
    m_sandbox.reset();
}

QString TestCarousel::serve(const QString &path, const ScriptedReply &reply)
{
    // always() lets the same reply answer any number of requests, as the cache tests fetch one
    // address from two carousels.
    m_sandbox->script(path, reply.always());
    return m_sandbox->apiBase() + path;
}

QStringList TestCarousel::serveThree()
{
    QStringList addresses;
    // Banner i is served at banner/i.png in colour i with caption "Banner i+1", labelled
    // image/png.
    for (int i = 0; i < 3; ++i)
        addresses << serve(QString("banner/%1.png").arg(i),
                           ScriptedReply::raw(png(kColours[i], QString("Banner %1").arg(i + 1)))
                               .withHeader("Content-Type", "image/png"));
    return addresses;
}

MyUIPageControlPic *TestCarousel::carousel(const std::optional<QStringList> &addresses, const QStringList &links)
{
    // No ready-made images are passed, so every page comes from the addresses, through the cache
    // or the download queue.
    auto *c = new MyUIPageControlPic(QRectF(0, 0, 320, 125), addresses, {}, links, m_window->root->view());
    c->show();
    return c;
}

void TestCarousel::noBannersBuildsNothing_data()
{
    QTest::addColumn<bool>("withAddresses");
    QTest::newRow("empty address list") << true;
    QTest::newRow("no addresses, no images") << false;
}

void TestCarousel::noBannersBuildsNothing()
{
    QFETCH(bool, withAddresses);
    // One row passes an empty list, the other no list; with no images given either way, both
    // should leave the carousel unbuilt but not failed.
    auto *c = carousel(withAddresses ? std::optional<QStringList>(QStringList{}) : std::nullopt);
    QVERIFY(!c->isBuilt());
    QVERIFY(!c->hasFailed());
    QVERIFY(!c->pageControl());
    QVERIFY(!c->isAutoAdvancing());
    QVERIFY(c->imageViews().isEmpty());
    // The scroll view exists even when nothing was built, but stays hidden.
    QVERIFY(!c->myScrollView()->isVisible());
    // The default interval in seconds, present before any build; threeBannersInAddressOrder sees
    // it as 10000 ms once running.
    QCOMPARE(c->time(), 10.0f);
}

void TestCarousel::threeBannersInAddressOrder()
{
    // The first banner is replaced by a reply delayed 150 ms, so its picture arrives after the
    // other two.
    QStringList addresses = serveThree();
    // The first banner answers last; the pages still follow the list.
    addresses[0] = serve("banner/slow.png", ScriptedReply::raw(png(kColours[0], "Banner 1")).withDelay(150));
    auto *c = carousel(addresses, {"http://a", "http://b", "http://c"});
    QVERIFY(!c->isBuilt());
    // Building waits for every picture, so it is false right after construction and true only once
    // the slow reply lands.
    QTRY_VERIFY(c->isBuilt());
    const auto views = c->imageViews();
    // Three banners give five pages: a copy of the last in front, the three in list order, then a
    // copy of the first, so scrolling past either end lands on a matching picture.
    QCOMPARE(views.size(), 5);
    const QList<QColor> expected = {kColours[2], kColours[0], kColours[1], kColours[2], kColours[0]};
    for (int k = 0; k < 5; ++k) {
        // Pages sit side by side one frame width apart: page k starts at x = 320 × k.
        QCOMPARE(Frame::of(views[k]), QRectF(320 * k, 0, 320, 125));
        QCOMPARE(centreOf(views[k]), expected[k]);
    }
    // A real page's tag is its banner's index in the list: page 1 is banner 0 and page 3 is banner
    // 2; the copies are not checked.
    QCOMPARE(ViewTag::of(views[1]), 0);
    QCOMPARE(ViewTag::of(views[3]), 2);
    // Five pages of 320 give 1600 wide; the start offset of 320 skips the front copy and shows
    // banner 0.
    QCOMPARE(c->myScrollView()->contentSize(), QSizeF(1600, 125));
    QCOMPARE(c->myScrollView()->contentOffset(), QPointF(320, 0));
    QCOMPARE(c->pageControl()->numberOfPages(), 3);
    QCOMPARE(c->pageControl()->currentPage(), 0);
    // The dots are centred under the pictures: (320 − 48) / 2 = 136.
    QCOMPARE(c->pageControl()->geometry(), QRect(136, 100, 48, 16));
    QVERIFY(c->isAutoAdvancing());
    QCOMPARE(c->advanceIntervalMs(), 10000);
    // Cache writes finish after the build, so each file is waited for rather than checked at once.
    for (const QString &address : addresses)
        QTRY_VERIFY(QFile::exists(BannerImageCache::filePath(BannerImageCache::fileName(address)))); // written aside
    saveShot(m_window->window.get(), "carousel-three");
}

void TestCarousel::givenImagesNeedNoDownload()
{
    QList<QPixmap> images;
    for (const QColor &colour : kColours) {
        QPixmap p(32, 12);
        p.fill(colour);
        images << p;
    }
    // Built on the stack with no parent and given pixmaps instead of addresses; the three empty
    // links just match the image count.
    MyUIPageControlPic c(QRectF(0, 0, 320, 125), std::nullopt, images, {"", "", ""});
    // With the images at hand, building needs no event loop and happens in the constructor.
    QVERIFY(c.isBuilt());
    QCOMPARE(c.imageViews().size(), 5);
    // No download queue is made when nothing needs fetching.
    QVERIFY(!c.downloadQueue());
}

void TestCarousel::cacheHitsAndMisses()
{
    const QStringList addresses = serveThree();
    // A valid PNG for banner 0 is put straight into the cache before any carousel exists.
    QVERIFY(BannerImageCache::write(BannerImageCache::fileName(addresses[0]), png(kColours[0])));
    // A cache file that is not an image counts as missing.
    QVERIFY(BannerImageCache::write(BannerImageCache::fileName(addresses[1]), "not a picture"));
    // Expected: banner 0 comes from the cache, banner 1's unreadable file is ignored and
    // refetched, banner 2 is fetched.
    auto *first = carousel(addresses);
    QTRY_VERIFY(first->isBuilt());
    QCOMPARE(m_sandbox->requestsTo("banner/0.png").size(), 0);
    QCOMPARE(m_sandbox->requestsTo("banner/1.png").size(), 1);
    QCOMPARE(m_sandbox->requestsTo("banner/2.png").size(), 1);
    // Page 2 holds banner 1, showing the downloaded picture replaced the unreadable cache entry.
    QCOMPARE(centreOf(first->imageViews()[2]), kColours[1]);

    // A later carousel takes everything from the cache, at once.
    auto *second = carousel(addresses);
    // All three are now cached, so this build completes synchronously, with no new requests.
    QVERIFY(second->isBuilt());
    QCOMPARE(m_sandbox->requestsTo("banner/1.png").size(), 1);
    QCOMPARE(m_sandbox->requestsTo("banner/2.png").size(), 1);
}

void TestCarousel::sameAddressIsFetchedOnce()
{
    const QString a = serve("banner/same.png", ScriptedReply::raw(png(kColours[1])));
    // Two pages from one address must share a single download.
    auto *c = carousel(QStringList{a, a});
    QTRY_VERIFY(c->isBuilt());
    QCOMPARE(m_sandbox->requestsTo("banner/same.png").size(), 1);
    QCOMPARE(c->pageControl()->numberOfPages(), 2);
    // Both real pages, 1 and 2, show the one fetched picture.
    QCOMPARE(centreOf(c->imageViews()[1]), kColours[1]);
    QCOMPARE(centreOf(c->imageViews()[2]), kColours[1]);
}

void TestCarousel::cacheNamesNeverReachAppFiles()
{
    // A user record is written where the app keeps its own files, so a cache write under the same
    // name would be caught.
    const QString userFile = AppPaths::documentFile("kUser.json");
    QDir().mkpath(AppPaths::documents());
    QFile record(userFile);
    QVERIFY(record.open(QIODevice::WriteOnly));
    record.write(R"({"id":"12000"})");
    record.close();

    // The last path segments here match names of app files; b adds a sub-directory that could
    // reach a sibling path if used as a file name.
    const QString a = serve("banner/kUser.json", ScriptedReply::raw(png(kColours[0])));
    const QString b = serve("banner/x/kCookie.json", ScriptedReply::raw(png(kColours[1])));
    auto *c = carousel(QStringList{a, b});
    QTRY_VERIFY(c->isBuilt());
    SecureFile::flush(); // the cached pictures are written aside
    QFile again(userFile);
    QVERIFY(again.open(QIODevice::ReadOnly));
    // The record is unchanged byte for byte, so caching a.json-named banner did not write over it.
    QCOMPARE(again.readAll(), QByteArray(R"({"id":"12000"})"));
    QVERIFY(!QFile::exists(AppPaths::documentFile("kCookie.json")));
    const QString name = BannerImageCache::fileName(a);
    // A cache name is 64 lowercase hex digits, a dot and a short lowercase extension, so nothing
    // of the address's path can leak into it.
    QVERIFY(QRegularExpression("^[0-9a-f]{64}\\.[a-z0-9]{1,5}$").match(name).hasMatch());
    QCOMPARE(name.section('.', 1), QString("json"));
    // The extension is taken from the path alone: the query is dropped and the case lowered, so
    // "a.PNG?v=2" gives "png".
    QCOMPARE(BannerImageCache::fileName(serve("p/a.PNG?v=2", ScriptedReply::raw(""))).section('.', 1), QString("png"));
    // In "p/a.p/ng" the last segment has no dot, so the fallback extension "img" is used.
    QCOMPARE(BannerImageCache::fileName(m_sandbox->apiBase() + "p/a.p/ng").section('.', 1), QString("img"));
    // Every cache file lives in banner_cache under the documents folder.
    QCOMPARE(QFileInfo(BannerImageCache::filePath(name)).absolutePath(),
             QFileInfo(AppPaths::documents() + "/banner_cache").absoluteFilePath());
}

void TestCarousel::failedDownloads_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("logged");
    // The second column tells whether a "banner download" log line is expected: HTTP error
    // statuses are expected silent, the other failures logged.
    QTest::newRow("status 404") << "404" << false;
    QTest::newRow("status 500") << "500" << false;
    QTest::newRow("not an image") << "text" << true;
    QTest::newRow("transport error") << "refused" << true;
    QTest::newRow("image over the cap") << "large" << true;
    QTest::newRow("endless") << "endless" << true;
}

// In each row one good banner and one bad one are served; the carousel is expected to fail as a
// whole while the good picture still reaches the cache.
void TestCarousel::failedDownloads()
{
    QFETCH(QString, kind);
    QFETCH(bool, logged);
    // Served with no Content-Type header, unlike serveThree's replies.
    const QString good = serve("banner/good.png", ScriptedReply::raw(png(kColours[0])));
    QString bad;
    // "refused" falls through to port 1 on the loopback address, where the connection is expected
    // to be refused.
    if (kind == "404" || kind == "500")
        bad = serve("banner/bad.png", ScriptedReply::raw(png(kColours[1])).withStatus(kind.toInt()));
    else if (kind == "text")
        bad = serve("banner/bad.png", ScriptedReply::raw("<html>oops</html>").withHeader("Content-Type", "image/png"));
    else if (kind == "large") // an image still, with what follows it ignored by the decoder
        bad = serve("banner/bad.png",
                    ScriptedReply::raw(png(kColours[1]) + QByteArray(AppConfig::instance().maxBannerImageBytes, '\0')));
    else if (kind == "endless")
        bad = serve("banner/bad.png", ScriptedReply::raw(png(kColours[1])).endlessChunked());
    else
        bad = "http://127.0.0.1:1/banner/bad.png";
    // Order is good then bad, so the good download is not left behind by the failure.
    auto *c = carousel(QStringList{good, bad});
    QTRY_VERIFY(c->hasFailed());
    QTRY_VERIFY(QFile::exists(BannerImageCache::filePath(BannerImageCache::fileName(good))));
    QVERIFY(!c->isBuilt());
    QVERIFY(!c->pageControl());
    QVERIFY(!c->isAutoAdvancing());
    // Nothing is cached for the bad address, whatever the way it failed.
    QVERIFY(!QFile::exists(BannerImageCache::filePath(BannerImageCache::fileName(bad))));
    // Counts any log line mentioning a banner download, then compares that with the row's
    // expectation.
    const bool anyLine = !m_env->logLines().filter("banner download").isEmpty();
    QCOMPARE(anyLine, logged);
}

void TestCarousel::downloadQueueRunsThreeAtATime()
{
    const QStringList addresses = serveThree();
    // A queue allowing three transfers at once, used directly without a carousel.
    BannerDownloadQueue queue(3);
    int done = 0;
    // Five requests over three addresses (0, 1, 2, 0, 1); each one is expected to get its own
    // callback.
    for (int i = 0; i < 5; ++i)
        queue.get(QUrl(addresses[i % 3]), [&done](const BannerDownloadQueue::Result &r) {
            QVERIFY(r.answered);
            QCOMPARE(r.status, 200);
            ++done;
        });
    // Checked before the event loop runs: three start at once and the other two wait their turn.
    QCOMPARE(queue.runningCount(), 3);
    QCOMPARE(queue.waitingCount(), 2);
    // Every request, queued ones included, ends with a 200 answer and the queue empties.
    QTRY_COMPARE(done, 5);
    QCOMPARE(queue.runningCount(), 0);
}

void TestCarousel::autoAdvance_data()
{
    QTest::addColumn<int>("banners");
    QTest::addColumn<QList<int>>("positions"); // after each tick
    QTest::addColumn<QList<int>>("dots");
    // Positions are page indices of the scroll offset. With three banners the start is page 1;
    // ticks reach 2 and 3, then the tick past the last ends back on page 1 rather than the
    // front-of-list copy, and the dots track 1, 2, 0, 1.
    QTest::newRow("three") << 3 << QList<int>{2, 3, 1, 2} << QList<int>{1, 2, 0, 1};
    // A single banner still gets its two copies, three pages in all, and each tick leaves it on
    // page 1 with dot 0.
    QTest::newRow("one") << 1 << QList<int>{1, 1} << QList<int>{0, 0};
}

void TestCarousel::autoAdvance()
{
    QFETCH(int, banners);
    QFETCH(QList<int>, positions);
    QFETCH(QList<int>, dots);
    // mid(0, banners) serves only as many banners as the row asks for.
    auto *c = carousel(serveThree().mid(0, banners));
    QTRY_VERIFY(c->isBuilt());
    QCOMPARE(c->imageViews().size(), banners + 2);
    QVERIFY(c->isAutoAdvancing());
    QCOMPARE(c->advanceIntervalMs(), 10000);
    for (qsizetype i = 0; i < positions.size(); ++i) {
        // advanceNow runs one tick at once instead of waiting the 10 s interval, and reports
        // whether it moved.
        QVERIFY(c->advanceNow());
        QCOMPARE(c->myScrollView()->contentOffset(), QPointF(320 * positions[i], 0));
        QCOMPARE(c->pageControl()->currentPage(), dots[i]);
    }
}

void TestCarousel::dotsTapStopsAdvanceUntilDrag()
{
    auto *c = carousel(serveThree());
    QTRY_VERIFY(c->isBuilt());
    PageControl *dots = c->pageControl();
    // Clicks the middle of the second dot, which selects banner 1.
    const QPointF right = dots->dotRect(1).center();
    QTest::mouseClick(dots, Qt::LeftButton, {}, right.toPoint());
    QCOMPARE(dots->currentPage(), 1);
    // Banner 1 is page 2, offset 2 × 320 = 640.
    QCOMPARE(c->myScrollView()->contentOffset(), QPointF(640, 0));
    // A dot tap stops automatic advancing, and a forced tick then neither reports a move nor
    // scrolls.
    QVERIFY(!c->isAutoAdvancing());
    QVERIFY(!c->advanceNow());
    QCOMPARE(c->myScrollView()->contentOffset(), QPointF(640, 0));

    // A leftward drag of 140 points from page 2 is expected to settle on the next page.
    drag(c->myScrollView(), QPoint(200, 60), QPoint(60, 60));
    QTRY_VERIFY(!c->myScrollView()->isDecelerating());
    QVERIFY(c->isAutoAdvancing());
    // Settles on page 3 (offset 960), the last banner, and dragging has switched advancing back
    // on.
    QCOMPARE(c->myScrollView()->contentOffset(), QPointF(960, 0));
    QCOMPARE(dots->currentPage(), 2);
}

void TestCarousel::dragOntoTheCopyOfTheLast()
{
    auto *c = carousel(serveThree());
    QTRY_VERIFY(c->isBuilt());
    // Counts the scroll view's settle signal, so the check below waits for the end of
    // deceleration.
    QSignalSpy settled(c->myScrollView(), &ScrollView::didEndDecelerating);
    // A rightward drag of 170 points from page 1 uncovers page 0, the copy of the last banner; the
    // callback runs while the finger is still down.
    drag(c->myScrollView(), QPoint(60, 60), QPoint(230, 60), [c] {
        QVERIFY(!c->isAutoAdvancing());
        // Over the copy of the last image, the last dot shows.
        QCOMPARE(c->pageControl()->currentPage(), 2);
    });
    QVERIFY(c->isAutoAdvancing()); // running again once the finger lifted
    QTRY_COMPARE(settled.size(), 1);
    // Having settled on the copy, the view jumps to the real last banner at page 3.
    QCOMPARE(c->myScrollView()->contentOffset(), QPointF(960, 0));
    QCOMPARE(c->pageControl()->currentPage(), 2);
    // The jump to the real page is announced in the log.
    QVERIFY(m_env->logLines().contains("the last image"));
    QVERIFY(c->isAutoAdvancing());
}

void TestCarousel::tapOpensTheLinkWithUserId_data()
{
    QTest::addColumn<QStringList>("links");
    QTest::addColumn<QString>("opened");
    // The user's id is appended as a query: with "?" when the link has none, with "&" when it
    // already has one.
    QTest::newRow("no query") << QStringList{"http://site/act.html", "x", "y"} << "http://site/act.html?userId=12000";
    QTest::newRow("with query") << QStringList{"http://site/act.html?a=1", "x", "y"}
                                << "http://site/act.html?a=1&userId=12000";
    // An empty link for the tapped banner, or no links at all, opens nothing.
    QTest::newRow("empty link") << QStringList{"", "x", "y"} << "";
    QTest::newRow("no links") << QStringList{} << "";
}

void TestCarousel::tapOpensTheLinkWithUserId()
{
    QFETCH(QStringList, links);
    QFETCH(QString, opened);
    // The user record supplies the id that the expected addresses end with.
    KorBusinessContext::sharedInstance().userDic = QJsonObject{{"id", 12000}};
    auto *c = carousel(serveThree(), links);
    QTRY_VERIFY(c->isBuilt());
    // Page 1 is the first real banner, so its link is links[0].
    tap(c->imageViews()[1]);
    // A link opens by presenting a screen over the window's root screen; its "webSiteStr" property
    // holds the final address.
    ViewController *presented = m_window->root->presentedViewController();
    if (opened.isEmpty()) {
        QVERIFY(!presented);
        return;
    }
    QVERIFY(presented);
    QCOMPARE(presented->property("webSiteStr").toString(), opened);
}

QTEST_MAIN(TestCarousel)
#include "tst_carousel.moc"
