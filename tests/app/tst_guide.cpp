/*
 * Drives the first-run guide screen, both on its own and inside a launched application. The tests
 * check the four-page scroll layout for each phone size and system version, and paging by finger
 * drags with no bounce past either end. They check that each page's picture is decoded only when
 * that page comes into view, and that the guide appears on one launch only. openGuide launches and
 * waits until the guide is on top and settled. swipe drags whichever page is in view, so the tests
 * call it only after the scroll has stopped moving.
 */
#include "LaunchedApp.h"
#include "UiTest.h"

#include "app/KorUIGuideViewController.h"
#include "platform/Button.h"
#include "platform/Device.h"
#include "platform/Images.h"
#include "platform/UserDefaults.h"
#include "platform/Window.h"

#include <QLabel>
#include <QtTest>

class TestGuide : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_app = std::make_unique<LaunchedApp>(); }
    void cleanup() { m_app.reset(); }

    void layout_data();
    void layout();
    void pagingByDrag();
    void picturesDecodedAsPagesComeIntoView();
    void shownOnce();

private:
    // Returns null when the guide is not on top and settled within Wait::until's wait, so callers
    // QVERIFY the result before using it.
    KorUIGuideViewController *openGuide();
    void swipe(KorUIGuideViewController *guide, int dx);
    LaunchedApp &app() { return *m_app; }
    std::unique_ptr<LaunchedApp> m_app;
};

KorUIGuideViewController *TestGuide::openGuide()
{
    app().launch();
    const bool shown =
        Wait::until([this] { return app().topName() == QLatin1String("KorUIGuideViewController") && app().settled(); });
    return shown ? qobject_cast<KorUIGuideViewController *>(app().top()) : nullptr;
}

// A quick finger flick on the page in view (dx < 0: on to the next page).
void TestGuide::swipe(KorUIGuideViewController *guide, int dx)
{
    // Pages are named guidePage1 to guidePage4 while currentPage counts from 0, hence the +1:
    // currentPage 2 finds guidePage3.
    QWidget *page = UiTest::find(guide, QString("guidePage%1").arg(guide->currentPage() + 1));
    QVERIFY(page);
    // A leftward drag starts near the right edge and a rightward one near the left edge of the
    // 320-wide page, so 200 points stay on it: 290-200=90 and 30+200=230.
    const QPoint from(dx < 0 ? 290 : 30, 200);
    UiTest::drag(page, from, from + QPoint(dx, 0));
}

void TestGuide::layout_data()
{
    QTest::addColumn<bool>("fourInch");
    QTest::addColumn<QString>("system");
    QTest::addColumn<int>("scrollHeight");
    QTest::addColumn<int>("buttonY");
    // The scroll fills the screen on system 7 but is 20 shorter on system 6 (568 against 548). The
    // button sits 210 or 220 points above the bottom on 4-inch screens and 180 or 190 on 3.5-inch
    // ones, e.g. 568-210=358.
    QTest::newRow("4-inch, system 7") << true << "7.1" << 568 << 568 - 210;
    QTest::newRow("4-inch, system 6") << true << "6.1" << 548 << 568 - 220;
    QTest::newRow("3.5-inch, system 7") << false << "7.1" << 480 << 480 - 180;
    QTest::newRow("3.5-inch, system 6") << false << "6.1" << 460 << 480 - 190;
}

void TestGuide::layout()
{
    QFETCH(bool, fourInch);
    QFETCH(QString, system);
    QFETCH(int, scrollHeight);
    QFETCH(int, buttonY);
    Device::instance().setModel(fourInch ? Device::Model::IPhone5 : Device::Model::IPhone4);
    Device::instance().setSystemVersion(system);
    KorUIGuideViewController guide;
    // Only the constructor has run here, yet the flag is already set.
    QVERIFY(UserDefaults::flag("kIsNotFirstRun")); // set when the guide is created
    const int screenHeight = fourInch ? 568 : 480;
    QCOMPARE(guide.scrollView(), nullptr); // built when first shown
    // view() builds the view, after which scrollView is no longer null.
    guide.view();
    ScrollView *scroll = guide.scrollView();
    QCOMPARE(scroll->geometry(), QRect(0, 0, 320, scrollHeight));
    // Four pages of 320 give 1280 wide. The height is the screen minus 20 on every system version:
    // 548 or 460.
    QCOMPARE(scroll->contentSize(), QSizeF(1280, screenHeight - 20));
    QVERIFY(scroll->isPagingEnabled() && !scroll->bounces());
    QCOMPARE(guide.arrayImages, QStringList({"guide1.png", "guide2.png", "guide3.png", "guide4.png"}));
    for (int i = 0; i < 4; ++i) {
        auto *page = UiTest::find<QLabel>(&guide, QString("guidePage%1").arg(i + 1));
        QVERIFY(page);
        QVERIFY(Images::exists(guide.arrayImages[i]));
        // Page i starts at x = 320*i, so the fourth page is at 960.
        QCOMPARE(page->geometry(), QRect(320 * i, 0, 320, scrollHeight));
    }
    // The last page's button comes with its picture, when the page comes into view.
    QVERIFY(!UiTest::find<Button>(&guide, "startBtn"));
    // Offset 960 brings the fourth page into view, and only that makes the start button exist.
    scroll->setContentOffset(QPointF(960, 0));
    auto *start = UiTest::find<Button>(&guide, "startBtn");
    QVERIFY(start);
    QCOMPARE(start->parentWidget()->objectName(), QString("guidePage4"));
    QCOMPARE(start->geometry(), QRect(110, buttonY, 100, 40));
    QVERIFY(Images::exists("startBtn_on.png") && Images::exists("startBtn_off.png"));
    // Equal cache keys show the button holds the same image data that Images hands out, not merely
    // equal pixels.
    QCOMPARE(start->image(Button::Normal).cacheKey(), Images::image("startBtn_on.png").cacheKey());
    QCOMPARE(start->image(Button::Highlighted).cacheKey(), Images::image("startBtn_off.png").cacheKey());
    QCOMPARE(UiTest::find<QLabel>(&guide, "guidePage4")->pixmap().cacheKey(), Images::image("guide4.png").cacheKey());
}

void TestGuide::pagingByDrag()
{
    KorUIGuideViewController *guide = openGuide();
    QVERIFY(guide);
    ScrollView *scroll = guide->scrollView();
    QVERIFY(UiTest::screenshot(app().window(), "guide-1").size());
    // Each leftward swipe moves one page, so after the n-th swipe the offset is 320*n. The offset
    // is compared only once deceleration has stopped.
    for (int page = 1; page < 4; ++page) {
        swipe(guide, -200);
        QTRY_COMPARE(scroll->contentOffset(), QPointF(320 * page, 0));
        QTRY_VERIFY(!scroll->isDecelerating());
        QCOMPARE(guide->currentPage(), page);
        QVERIFY(UiTest::screenshot(app().window(), QString("guide-%1").arg(page + 1)).size());
    }
    // Past the last page there is nothing: no bounce, no fifth page.
    swipe(guide, -200);
    // At the last page a further leftward swipe leaves the offset at 960.
    QTRY_VERIFY(!scroll->isDecelerating());
    QCOMPARE(scroll->contentOffset(), QPointF(960, 0));
    swipe(guide, 200);
    QTRY_COMPARE(scroll->contentOffset(), QPointF(640, 0));
    swipe(guide, -200);
    QTRY_COMPARE(scroll->contentOffset(), QPointF(960, 0));
    QTRY_VERIFY(!scroll->isDecelerating());

    QVERIFY(UiTest::tap(UiTest::find(guide, "startBtn")));
    QTRY_COMPARE(app().topName(), QString("KorLoginViewController"));
    // The login screen is pushed over the guide rather than replacing it.
    QCOMPARE(app().root()->viewControllers().size(), 4); // tabs, splash, guide, login
    QVERIFY(app().sandbox().requestsTo("users/ios/visitorLogin").isEmpty());
}

void TestGuide::picturesDecodedAsPagesComeIntoView()
{
    QStringList decoded;
    // Records only the file names of the guide and button images, in the order they are decoded.
    Images::setDecodeObserver([&decoded](const QString &path) {
        if (path.contains("guide") || path.contains("startBtn"))
            decoded.append(path.section('/', -1));
    });
    KorUIGuideViewController *guide = openGuide();
    QVERIFY(guide);
    // On opening, only the first page's picture has been decoded.
    QCOMPARE(decoded, QStringList({"guide1.png"})); // the window is at scale 1
    const auto pageShows = [guide](int page) {
        return !UiTest::find<QLabel>(guide, QString("guidePage%1").arg(page))->pixmap().isNull();
    };
    QVERIFY(pageShows(1) && !pageShows(2));

    swipe(guide, -200);
    QTRY_COMPARE(guide->scrollView()->contentOffset(), QPointF(320, 0));
    QTRY_VERIFY(!guide->scrollView()->isDecelerating());
    QCOMPARE(decoded, QStringList({"guide1.png", "guide2.png"}));
    QVERIFY(pageShows(2) && !pageShows(3));

    // Back and on again: nothing is decoded twice.
    swipe(guide, 200);
    QTRY_COMPARE(guide->scrollView()->contentOffset(), QPointF(0, 0));
    QTRY_VERIFY(!guide->scrollView()->isDecelerating());
    for (int page = 1; page < 4; ++page) {
        swipe(guide, -200);
        QTRY_COMPARE(guide->scrollView()->contentOffset(), QPointF(320 * page, 0));
        QTRY_VERIFY(!guide->scrollView()->isDecelerating());
    }
    // After going back and on again, each file appears once. The start button's two images follow
    // guide4 because they come with the last page.
    QCOMPARE(decoded, QStringList({"guide1.png", "guide2.png", "guide3.png", "guide4.png", "startBtn_on.png",
                                   "startBtn_off.png"}));
    QVERIFY(pageShows(4));
}

void TestGuide::shownOnce()
{
    QVERIFY(openGuide());
    QVERIFY(UserDefaults::flag("kIsNotFirstRun"));
    // Leaving without the start button still counts: the next launch opens the login screen.
    app().relaunch();
    // With the flag set and no stored record, the relaunch goes to the login screen instead of the
    // guide.
    QTRY_COMPARE(app().topName(), QString("KorLoginViewController"));
}

QTEST_MAIN(TestGuide)
#include "tst_guide.moc"
