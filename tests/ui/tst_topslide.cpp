/*
 * Checks KorTopSlideViewController, a container that shows a strip of tab labels above a
 * horizontally paged scroll view with one page per child controller. Each test builds a Container
 * (a subclass that adds its own title bar first) inside a fresh Window from a list of view tags
 * and a style name. Pages carry tags, and the test observes notifications named after those tags
 * to see which pages announce themselves when selected. Selection can come from
 * selectTabWithIndex, a tap on a label, or a swipe that settles on a page; the tests check that
 * label looks, the current controller and the notifications agree in each case.
 */
#include "TestEnv.h"
#include "WidgetTestSupport.h"

#include "platform/Device.h"
#include "platform/Font.h"
#include "platform/Frame.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/ScrollView.h"
#include "platform/ViewTag.h"
#include "ui/KorUILabel.h"
#include "ui/widgets/KorTopSlideViewController.h"

#include <QtTest>

namespace {
// A page whose view carries a tag, as the records pages do.
class TaggedPage : public ViewController
{
public:
    // The tag is stored now but only set on the view in loadView, once the view exists.
    explicit TaggedPage(int tag)
        : m_tag(tag)
    {
    }

protected:
    void loadView() override
    {
        ViewController::loadView();
        ViewTag::set(view(), m_tag);
    }

private:
    int m_tag;
};

// A container with a title bar of its own, built before the strip.
class Container : public KorTopSlideViewController
{
public:
    QWidget *titleBar = nullptr;

protected:
    void loadView() override
    {
        ViewController::loadView();
        titleBar = new QWidget(view());
        titleBar->setObjectName("titleBar");
    }
};
} // namespace

class TestTopSlide : public QObject
{
    Q_OBJECT
private slots:
    // Starts each test with a new environment and window and an empty notification record, and
    // subscribes the observer.
    void init();
    void cleanup();

    void layout_data();
    void layout();
    void unknownStyleLaysOutNothing();
    void labelLookFollowsSelection();
    void pageNotifications();
    void selectByTap();
    void selectBySwipe();
    void navigationChildrenLoseTheirBars();

private:
    // Builds a container with one TaggedPage per tag, labelled from 1 upwards, and shows it;
    // m_pages and m_container keep raw pointers for the checks.
    Container *build(const QList<int> &tags, const QString &style);
    KorUILabel *label(int index) const;
    // The notification names recorded since init, in the order they were posted.
    QStringList notifications() const { return m_posted; }

    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<Window> m_window;
    Container *m_container = nullptr;
    QList<ViewController *> m_pages;
    // Serves only as the identity the notification callbacks are registered under.
    QObject m_observer;
    QStringList m_posted;
};

void TestTopSlide::init()
{
    m_env = std::make_unique<TestEnv>();
    m_window = std::make_unique<Window>();
    m_posted.clear();
    // Also listens for "0", so that a page with tag 0 posting under that name would show up in the
    // record.
    for (const QString name : {"0", "2001", "2002", "2003", "2004"})
        NotificationCenter::addObserver(&m_observer, name,
                                        [this](const NotificationCenter::Notification &n) { m_posted << n.name; });
}

void TestTopSlide::cleanup()
{
    // The window goes first, so the container and the pages placed in its views are destroyed
    // while the test environment still exists; the raw pointers are then cleared so they cannot be
    // reused.
    m_window.reset();
    m_container = nullptr;
    m_pages.clear();
    m_env.reset();
}

Container *TestTopSlide::build(const QList<int> &tags, const QString &style)
{
    m_container = new Container;
    m_container->setParent(m_window.get());
    QStringList labels;
    for (int tag : tags) {
        m_pages << new TaggedPage(tag);
        // Taken after the append, so the first page is labelled 第1页 and the numbers match the
        // one-based text checked in layout.
        labels << QString("第%1页").arg(m_pages.size());
    }
    // Pages, labels and style are passed together; the labels and pages must line up one to one.
    m_container->initWithAttribute({m_pages, labels, style});
    m_window->setRootWidget(m_container->view());
    m_window->show();
    return m_container;
}

KorUILabel *TestTopSlide::label(int index) const
{
    // Labels are found by tag index + 1 inside the strip, so label 0 has tag 1; a widget with that
    // tag that is not a KorUILabel yields null.
    return qobject_cast<KorUILabel *>(ViewTag::find(m_container->tabView(), index + 1));
}

void TestTopSlide::layout_data()
{
    QTest::addColumn<QString>("system");
    QTest::addColumn<QString>("style");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QList<qreal>>("labelX");
    QTest::addColumn<QList<QRectF>>("dividers");
    QTest::addColumn<int>("stripY");

    // Style 1 spaces labels every 80 points from x 8 and puts a one-point divider 0.25 left of
    // each page boundary: 80 gives 79.75, 160 gives 159.75.
    QTest::newRow("four pages, style 1") << "7.1"
                                         << "kTopSlideStyle1" << 4 << QList<qreal>{8, 88, 168, 248}
                                         << QList<QRectF>{{79.75, 11, 1, 18}, {159.75, 11, 1, 18}, {239.75, 11, 1, 18}}
                                         << 60;
    // Style 0 keeps the 80-point label step, but its dividers follow the page width cut to a whole
    // number: 320 / 3 gives 106, so 105.75 and 211.75.
    QTest::newRow("three pages, style 0") << "7.1"
                                          << "kTopSlideStyle0" << 3 << QList<qreal>{8, 88, 168}
                                          << QList<QRectF>{{105.75, 11, 1, 18}, {211.75, 11, 1, 18}} << 60;
    // Style 2 puts one half-point divider at the middle, 160, whatever the page count, as the next
    // row shows.
    QTest::newRow("two pages, style 2") << "7.1"
                                        << "kTopSlideStyle2" << 2 << QList<qreal>{90, 170}
                                        << QList<QRectF>{{160, 11, 0.5, 18}} << 60;
    QTest::newRow("one page, style 2 keeps its divider")
        << "7.1"
        << "kTopSlideStyle2" << 1 << QList<qreal>{90} << QList<QRectF>{{160, 11, 0.5, 18}} << 60;
    QTest::newRow("one page, style 0 has none") << "7.1"
                                                << "kTopSlideStyle0" << 1 << QList<qreal>{8} << QList<QRectF>{} << 60;
    // On 6.x the strip moves up to y 40, and all frames below it move up with it.
    QTest::newRow("system 6") << "6.1"
                              << "kTopSlideStyle0" << 2 << QList<qreal>{8, 88} << QList<QRectF>{{159.75, 11, 1, 18}}
                              << 40;
}

void TestTopSlide::layout()
{
    QFETCH(QString, system);
    QFETCH(QString, style);
    QFETCH(int, pages);
    QFETCH(QList<qreal>, labelX);
    QFETCH(QList<QRectF>, dividers);
    QFETCH(int, stripY);
    Device::instance().setSystemVersion(system);
    // All tags are 0, so no page posts a notification and only the geometry matters.
    build(QList<int>(pages, 0), style);
    const int screenHeight = Device::instance().screenBounds().height();

    // The subclass's own view came first; the strip and pages lie above it.
    QVERIFY(m_container->titleBar);
    const auto children = m_container->view()->children();
    QVERIFY(children.indexOf(m_container->titleBar) < children.indexOf(m_container->tabView()));

    QCOMPARE(Frame::of(m_container->tabView()), QRectF(0, stripY, 320, 40));
    // The pages end 50 points above the screen's bottom edge: a 568-high screen with the strip at
    // 60 gives 568 - 60 - 50 = 458, starting at y 100.
    const qreal pageHeight = screenHeight - stripY - 50;
    QCOMPARE(Frame::of(m_container->mainView()), QRectF(0, stripY + 40, 320, pageHeight));
    // One screen width per page, so each page can be scrolled to at a multiple of 320.
    QCOMPARE(m_container->mainView()->contentSize(), QSizeF(320 * pages, pageHeight));
    QVERIFY(m_container->mainView()->isPagingEnabled());
    QVERIFY(!m_container->mainView()->bounces());
    for (int i = 0; i < pages; ++i) {
        QVERIFY(label(i));
        QCOMPARE(Frame::of(label(i)), QRectF(labelX[i], 11, 64, 18));
        QCOMPARE(label(i)->text(), QString("第%1页").arg(i + 1));
        QCOMPARE(label(i)->font().pointSizeF(), Font::system(16).pointSizeF());
        // Pages sit side by side at 320 · i inside the scroll view's content view and are not
        // stacked.
        QCOMPARE(Frame::of(m_pages[i]->view()), QRectF(320 * i, 0, 320, pageHeight));
        QCOMPARE(m_pages[i]->view()->parentWidget(), m_container->mainView()->contentView());
    }
    QList<QRectF> found;
    // Dividers are found by object name and then must also carry the divider tag; their frames are
    // compared in the order findChildren returns them.
    for (QWidget *w : m_container->tabView()->findChildren<QWidget *>("divider")) {
        QCOMPARE(ViewTag::of(w), KorTopSlideViewController::kDividerTag);
        found << Frame::of(w);
    }
    QCOMPARE(found, dividers);
}

void TestTopSlide::unknownStyleLaysOutNothing()
{
    // An unrecognised style name leaves both the strip and the page area empty, yet the first page
    // still counts as the current controller.
    build({2001, 2002}, "kTopSlideStyle9");
    QVERIFY(m_container->tabView()->children().isEmpty());
    QVERIFY(m_container->mainView()->contentView()->children().isEmpty());
    QCOMPARE(m_container->currentViewController(), m_pages[0]);
}

void TestTopSlide::labelLookFollowsSelection()
{
    build({0, 0, 0}, KorTopSlideViewController::kTopSlideStyle1);
    // The order 0, 2, 1 moves the selection both forward and back, so the previously selected
    // label must get its plain look back each time.
    for (int selected : {0, 2, 1}) {
        m_container->selectTabWithIndex(selected);
        for (int i = 0; i < 3; ++i) {
            // The selected label loses its underline and turns black; every other label is
            // underlined in the green text colour.
            QCOMPARE(label(i)->isWithLine(), i != selected);
            QCOMPARE(label(i)->textColor(), i == selected ? QColor(Qt::black) : QColor(50, 200, 100));
        }
        QCOMPARE(m_container->currentViewController(), m_pages[selected]);
    }
}

void TestTopSlide::pageNotifications()
{
    // Page 0 is selected while building, so its notification comes at once.
    build({2001, 0, 2003}, KorTopSlideViewController::kTopSlideStyle1);
    QCOMPARE(notifications(), QStringList{"2001"});
    m_container->selectTabWithIndex(1);
    QCOMPARE(notifications(), QStringList{"2001"}); // tag 0 posts nothing
    m_container->selectTabWithIndex(2);
    // Selecting the already selected page a second time posts again and is not ignored.
    m_container->selectTabWithIndex(2);
    QCOMPARE(notifications(), (QStringList{"2001", "2003", "2003"}));
    // Compares the constant against its literal text, so any change to the string fails here.
    QCOMPARE(KorTopSlideViewController::kBackToRootNotification, QString("yidingyaobagengduolimiandedongxiqingkong"));
}

void TestTopSlide::selectByTap()
{
    build({2001, 2002, 2003, 2004}, KorTopSlideViewController::kTopSlideStyle1);
    // The selection changes at the tap itself, before the pages have scrolled.
    tap(label(2));
    QCOMPARE(m_container->currentViewController(), m_pages[2]);
    QCOMPARE(label(2)->textColor(), QColor(Qt::black));
    // Page 2 sits at 2 × 320 = 640, and the scroll there is animated, so the check retries until
    // it arrives.
    QTRY_COMPARE(m_container->mainView()->contentOffset(), QPointF(640, 0));
    QCOMPARE(m_container->currentIndex(), 2);
    // The scroll that followed the tap is not a swipe: no second selection.
    QTRY_VERIFY(!m_container->mainView()->isDecelerating());
    QCOMPARE(notifications(), (QStringList{"2001", "2003"}));
    // Tapping the label of the page that is already current posts its notification once more.
    tap(label(2));
    QCOMPARE(notifications(), (QStringList{"2001", "2003", "2003"}));
}

void TestTopSlide::selectBySwipe()
{
    build({2001, 2002, 2003}, KorTopSlideViewController::kTopSlideStyle0);
    ScrollView *pages = m_container->mainView();
    // Drags 150 points to the left, less than half a page, yet the scroll still settles on the
    // next page at 320.
    drag(pages, QPoint(250, 100), QPoint(100, 100));
    QCOMPARE(m_container->currentViewController(), m_pages[0]); // still moving
    QTRY_COMPARE(pages->contentOffset(), QPointF(320, 0));
    QTRY_COMPARE(m_container->currentViewController(), m_pages[1]);
    QCOMPARE(m_container->currentIndex(), 1);
    QCOMPARE(label(1)->textColor(), QColor(Qt::black));
    // Page 0's label gets its underline back once page 1 has taken over.
    QVERIFY(label(0)->isWithLine());
    QCOMPARE(notifications(), (QStringList{"2001", "2002"}));
}

void TestTopSlide::navigationChildrenLoseTheirBars()
{
    m_container = new Container;
    m_container->setParent(m_window.get());
    auto *nav = new NavigationController(new ViewController);
    // The bar is shown on purpose first, so the later check proves the container hid it.
    nav->setNavigationBarHidden(false);
    // Built without build(), so the container's view is never put into the window; only the child
    // setup is checked.
    m_container->initWithAttribute({{nav, new ViewController}, {"a", "b"}, KorTopSlideViewController::kTopSlideStyle2});
    QVERIFY(nav->isNavigationBarHidden());
    QCOMPARE(nav->parentViewController(), m_container);
    QCOMPARE(m_container->viewControllers().size(), 2);
}

QTEST_MAIN(TestTopSlide)
#include "tst_topslide.moc"
