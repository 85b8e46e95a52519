/*
 * Qt Test suite for the welcome paging screen, where KorUIWelcomePaging fills a
 * KorUIWelcomePagingScrollView with pages and a start button on the last page calls the guide's
 * closePage. The tests check that the scroll view's content offset, the page control and the
 * current page stay in step. init gives each test a fresh TestEnv and ShownWindow. The tests drive
 * the view through code, drags and taps, and use QTRY_ macros wherever scrolling settles later.
 */
#include "TestEnv.h"
#include "WidgetTestSupport.h"

#include "platform/Button.h"
#include "platform/Device.h"
#include "platform/Frame.h"
#include "platform/PageControl.h"
#include "platform/ScrollView.h"
#include "ui/widgets/KorTabContentViewController.h"
#include "ui/widgets/KorUIWelcomePaging.h"
#include "ui/widgets/KorUIWelcomePagingScrollView.h"

#include <QtTest>

namespace {
// Counts closePage calls; the method is Q_INVOKABLE, and the welcome screen is expected to log
// when its guide lacks an invokable closePage.
class Guide : public ViewController
{
    Q_OBJECT
public:
    int closed = 0;
    Q_INVOKABLE void closePage() { ++closed; }
};
} // namespace

class TestWelcome : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void fourPagesAndTheStartButton_data();
    void fourPagesAndTheStartButton();
    void guideWithoutClosePageIsLogged();
    void pagingFollowsCodeAndSwipes();
    void newPagesReplaceTheOld();
    void emptyTemplate();

private:
    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<ShownWindow> m_window;
};

void TestWelcome::init()
{
    m_env = std::make_unique<TestEnv>();
    m_window = std::make_unique<ShownWindow>();
}

void TestWelcome::cleanup()
{
    // Torn down in the reverse order of init.
    m_window.reset();
    m_env.reset();
}

void TestWelcome::fourPagesAndTheStartButton_data()
{
    QTest::addColumn<Device::Model>("model");
    QTest::addColumn<QRectF>("button");
    QTest::addColumn<qreal>("dotsY");
    // Layout follows the screen height: on the 480-high screen the button top is 480-190 = 290 and
    // the dots sit at 440. On the 568-high screen they are 348 and 508. x = 110 centres the
    // 100-wide button on a 320-wide screen.
    QTest::newRow("3.5-inch") << Device::Model::IPhone4 << QRectF(110, 480 - 190, 100, 40) << qreal(480 - 40);
    QTest::newRow("4-inch") << Device::Model::IPhone5 << QRectF(110, 568 - 220, 100, 40) << qreal(568 - 60);
}

void TestWelcome::fourPagesAndTheStartButton()
{
    QFETCH(Device::Model, model);
    QFETCH(QRectF, button);
    QFETCH(qreal, dotsY);
    Device::instance().setModel(model);
    const QSize screen = Device::instance().screenBounds();
    Guide guide;
    // Parented to the window's root view, so the window owns it, while the stack-held guide
    // outlives the checks.
    auto *welcome = new KorUIWelcomePaging(&guide, m_window->root->view());
    welcome->show();
    QCOMPARE(welcome->size(), screen);
    const auto pages = welcome->pages();
    QCOMPARE(pages.size(), 4);
    for (int i = 0; i < 4; ++i) {
        // Pages sit side by side, each one screen wide; with width 320, page 3 starts at x = 960.
        QCOMPARE(Frame::of(pages[i]), QRectF(screen.width() * i, 0, screen.width(), screen.height()));
        QCOMPARE(pages[i]->findChildren<Button *>("startButton").size(), i == 3 ? 1 : 0);
    }
    KorUIWelcomePagingScrollView *paging = welcome->pagingView();
    QCOMPARE(paging->getDelegate(), welcome);
    QCOMPARE(paging->scrollView()->contentSize(), QSizeF(screen.width() * 4, screen.height()));
    // The page control rect has zero height; only its y differs per device.
    QCOMPARE(paging->pageControlCGRect(), QRectF(0, dotsY, screen.width(), 0));
    QCOMPARE(paging->pageControl()->numberOfPages(), 4);
    QVERIFY(!paging->pageControl()->parent());

    auto *start = pages[3]->findChild<Button *>("startButton");
    QCOMPARE(Frame::of(start), button);
    QVERIFY(!start->image(Button::Normal).isNull());
    QVERIFY(!start->image(Button::Highlighted).isNull());
    // Scrolling settles later, so the current page is polled rather than read once.
    paging->setCurrentPage(3);
    QTRY_COMPARE(paging->getCurrentPage(), 3);
    tap(start);
    QCOMPARE(guide.closed, 1);
}

void TestWelcome::guideWithoutClosePageIsLogged()
{
    ViewController plain;
    KorUIWelcomePaging welcome(&plain);
    // Called directly on a guide with no closePage, so the call is only logged.
    welcome.startPressed();
    QVERIFY(m_env->logLines().contains("welcome pages: the guide has no invokable closePage"));
}

void TestWelcome::pagingFollowsCodeAndSwipes()
{
    Guide guide;
    auto *welcome = new KorUIWelcomePaging(&guide, m_window->root->view());
    welcome->show();
    KorUIWelcomePagingScrollView *paging = welcome->pagingView();
    paging->setCurrentPage(2);
    QCOMPARE(paging->pageControl()->currentPage(), 2);
    // The page control updates at once, while the offset settles at 2 × 320 = 640.
    QTRY_COMPARE(paging->scrollView()->contentOffset(), QPointF(640, 0));
    QCOMPARE(paging->getCurrentPage(), 2);

    // A 170-pixel leftward drag advances one page, to 3 × 320 = 960.
    drag(paging->scrollView(), QPoint(250, 300), QPoint(80, 300));
    QTRY_COMPARE(paging->scrollView()->contentOffset(), QPointF(960, 0));
    QTRY_COMPARE(paging->pageControl()->currentPage(), 3);

    // No bouncing past the last page.
    drag(paging->scrollView(), QPoint(250, 300), QPoint(80, 300));
    QTRY_VERIFY(!paging->scrollView()->isDecelerating());
    QCOMPARE(paging->scrollView()->contentOffset(), QPointF(960, 0));

    // A change of the page control moves the pages; other senders are ignored.
    paging->pageControl()->setCurrentPage(1);
    // Any sender other than the page control is ignored, so the page stays 3; the page control as
    // sender scrolls to page 1, offset 320.
    paging->pageControlDidChange(welcome);
    QCOMPARE(paging->getCurrentPage(), 3);
    paging->pageControlDidChange(paging->pageControl());
    QTRY_COMPARE(paging->scrollView()->contentOffset(), QPointF(320, 0));
}

void TestWelcome::newPagesReplaceTheOld()
{
    KorUIWelcomePagingScrollView paging(QRectF(0, 0, 320, 568));
    // QPointer turns null once the replaced page is deleted, which may happen later, hence
    // QTRY_VERIFY.
    QPointer<QWidget> old = new QWidget;
    paging.setPages({old});
    auto *a = new QWidget;
    auto *b = new QWidget;
    paging.setPages({a, b});
    QTRY_VERIFY(old.isNull());
    QCOMPARE(paging.getPages(), (QList<QWidget *>{a, b}));
    // The second page sits one frame width (320) to the right, and the content is 2 × 320 wide.
    QCOMPARE(Frame::of(b), QRectF(320, 0, 320, 568));
    QCOMPARE(paging.scrollView()->contentSize(), QSizeF(640, 568));
    QCOMPARE(paging.pageControl()->numberOfPages(), 2);
    QCOMPARE(paging.pageControl()->currentPage(), 0);
}

void TestWelcome::emptyTemplate()
{
    // The template controller's view exists but has no children.
    KorTabContentViewController screen;
    QVERIFY(screen.view());
    QVERIFY(screen.view()->children().isEmpty());
}

QTEST_MAIN(TestWelcome)
#include "tst_welcome.moc"
