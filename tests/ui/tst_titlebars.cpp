/*
 * Checks the title bars that UiViewTop builds for tab-root, pushed and modal screens, and how
 * their back buttons behave. A data-driven layout test sets the device's system version and model,
 * builds each bar onto a bare widget, and compares every frame, colour and child against a table.
 * Two more tests put a pushed or presented page under a live NavigationController and tap its back
 * button. Each test function gets its own TestEnv, which also collects log lines so that
 * image-loading warnings would show up.
 */
#include "TestEnv.h"
#include "UiTest.h"

#include "platform/Button.h"
#include "platform/Device.h"
#include "platform/Images.h"
#include "platform/NavigationController.h"
#include "ui/KorUILabel.h"
#include "ui/UiViewTop.h"

#include <QPointer>
#include <QtTest>

namespace {
// Builds its bar with initTopView2 on its own view and keeps the returned content widget, so tests
// can check its frame after the push.
class PushedPage : public ViewController, public BackActionTarget
{
    Q_OBJECT
public:
    QWidget *content = nullptr;
    // Pops with animation, which is why the pop test can see the controller mid-transition right
    // after the tap.
    void backAction() override { navigationController()->popViewController(true); }

protected:
    void loadView() override
    {
        ViewController::loadView();
        content = UiViewTop::initTopView2(view(), QStringLiteral("详情"), this);
    }
};

class ModalPage : public ViewController, public BackActionTarget
{
    Q_OBJECT
public:
    // Dismisses with animation, so the modal test has to wait for the presented controller to
    // clear.
    void backAction() override { dismissViewController(true); }

protected:
    void loadView() override
    {
        ViewController::loadView();
        UiViewTop::initTopView3(view(), QStringLiteral("游戏"), this);
    }
};
} // namespace

class TestTitleBars : public QObject
{
    Q_OBJECT
private slots:
    // A fresh environment per test function, released in cleanup so that no log lines or settings
    // carry over into the next one.
    void init() { m_env = std::make_unique<TestEnv>(); }
    void cleanup() { m_env.reset(); }

    void layout_data();
    void layout();
    void pushedBackButtonPops();
    void modalBackButtonDismisses();

private:
    std::unique_ptr<TestEnv> m_env;
};

void TestTitleBars::layout_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("variant");
    QTest::addColumn<QRect>("viewFrame");
    QTest::addColumn<int>("barY");
    QTest::addColumn<QRect>("contentFrame");

    // Tab roots: the content is H - 110 high whatever the version.
    QTest::newRow("tab root 7.1 568") << "7.1" << 568 << 1 << QRect(0, 0, 320, 478) << 20 << QRect(0, 60, 320, 458);
    // Without the 7.x spacer the bar sits at y 0 and the content starts right under it at 40; the
    // view is still H - 90 high (568 gives 478).
    QTest::newRow("tab root 6.1 568") << "6.1" << 568 << 1 << QRect(0, 0, 320, 478) << 0 << QRect(0, 40, 320, 458);
    QTest::newRow("tab root 7.1 480") << "7.1" << 480 << 1 << QRect(0, 0, 320, 390) << 20 << QRect(0, 60, 320, 370);
    // Pushed and modal screens lose the spacer's 20 points from 7.0 on.
    QTest::newRow("pushed 7.1 568") << "7.1" << 568 << 2 << QRect(0, 0, 320, 568) << 20 << QRect(0, 60, 320, 458);
    // Pushed content ends 50 points above the bottom of the full-height view: 568 - 40 - 50 = 478
    // here, 568 - 60 - 50 = 458 on 7.1.
    QTest::newRow("pushed 6.1 568") << "6.1" << 568 << 2 << QRect(0, 0, 320, 568) << 0 << QRect(0, 40, 320, 478);
    QTest::newRow("pushed 6.1 480") << "6.1" << 480 << 2 << QRect(0, 0, 320, 480) << 0 << QRect(0, 40, 320, 390);
    // Modal content runs to the bottom of the view: 568 - 60 = 508, and 480 - 60 = 420 on the
    // shorter screen.
    QTest::newRow("modal 7.1 568") << "7.1" << 568 << 3 << QRect(0, 0, 320, 568) << 20 << QRect(0, 60, 320, 508);
    QTest::newRow("modal 6.1 568") << "6.1" << 568 << 3 << QRect(0, 0, 320, 568) << 0 << QRect(0, 40, 320, 528);
    QTest::newRow("modal 7.1 480") << "7.1" << 480 << 3 << QRect(0, 0, 320, 480) << 20 << QRect(0, 60, 320, 420);
}

void TestTitleBars::layout()
{
    QFETCH(QString, version);
    QFETCH(int, height);
    QFETCH(int, variant);
    QFETCH(QRect, viewFrame);
    QFETCH(int, barY);
    QFETCH(QRect, contentFrame);
    Device::instance().setSystemVersion(version);
    // Only the screen height picks the model: 480 maps to the iPhone 4 and any other value to the
    // iPhone 5.
    Device::instance().setModel(height == 480 ? Device::Model::IPhone4 : Device::Model::IPhone5);

    QWidget view;
    // Serves only as the back-action target for variants 2 and 3; variant 1 builds a bar with no
    // back button and never uses it.
    PushedPage controller;
    const QString title = QStringLiteral("一个比标题栏宽得多的很长很长很长很长很长的标题文字");
    // Variant 1 is a tab root, 2 a pushed screen and 3 a modal one, matching the rows' labels.
    QWidget *content = variant == 1   ? UiViewTop::initTopView(&view, title)
                       : variant == 2 ? UiViewTop::initTopView2(&view, title, &controller)
                                      : UiViewTop::initTopView3(&view, title, &controller);

    QCOMPARE(view.geometry(), viewFrame);
    QCOMPARE(view.palette().color(QPalette::Window), QColor(236, 236, 236));
    QCOMPARE(content->parentWidget(), &view);
    QCOMPARE(content->geometry(), contentFrame);

    auto *spacer = UiTest::find(&view, "topSpacer");
    // The spacer has to exist exactly when the bar is pushed down to y 20, so its absence on 6.x
    // rows is checked as well.
    QCOMPARE(spacer != nullptr, barY == 20);
    if (spacer)
        QCOMPARE(spacer->geometry(), QRect(0, 0, 320, 20));
    auto *bar = UiTest::find(&view, "topBar");
    QCOMPARE(bar->geometry(), QRect(0, barY, 320, 40));
    QCOMPARE(bar->palette().color(QPalette::Window), QColor(90, 200, 150));
    // The content view comes after the bar, so it lies above it.
    QVERIFY(view.children().indexOf(content) > view.children().indexOf(bar));

    auto *label = UiTest::find<KorUILabel>(bar, "topBarTitle");
    // 35 + 250 + 35 = 320, so the title box is centred across the full bar width.
    QCOMPARE(label->geometry(), QRect(35, 6, 250, 30)); // a long title is cut, the bar keeps its size
    QCOMPARE(label->text(), title);
    QCOMPARE(label->textColor(), QColor(Qt::white));
    QCOMPARE(label->font().pixelSize(), 20);
    QCOMPARE(label->alignment(), Qt::AlignCenter);

    auto *back = UiTest::find<Button>(bar, "backButton");
    QCOMPARE(back != nullptr, variant != 1);
    if (back) {
        QCOMPARE(back->geometry(), QRect(10, 5, 35, 30));
        // Every state must show the very same pixmap, as the cache keys show, so the button does
        // not change look when pressed or selected.
        for (auto state : {Button::Normal, Button::Highlighted, Button::Selected})
            QCOMPARE(back->image(state).cacheKey(), Images::image("back_selected.png").cacheKey());
    }
    QVERIFY(m_env->logLines().isEmpty()); // the back arrow is bundled
}

void TestTitleBars::pushedBackButtonPops()
{
    auto *root = new ViewController;
    NavigationController nav(root);
    nav.view()->resize(320, 568);
    QVERIFY(UiTest::showWindow(nav.view()));
    QPointer<PushedPage> page = new PushedPage;
    nav.pushViewController(page, false);
    // Matches the "pushed 7.1 568" row of the layout table: bar bottom at 60 and 458 high.
    QCOMPARE(page->content->geometry(), QRect(0, 60, 320, 458));
    QVERIFY(!UiTest::screenshot(nav.view(), "titlebar_pushed").isEmpty());

    // Looked up through the page's own widget tree, so the button found is the one the page's
    // loadView built.
    QVERIFY(UiTest::tap(UiTest::find(page.data(), "backButton")));
    QVERIFY(nav.isTransitioning()); // popped with an animation
    QTRY_COMPARE(nav.topViewController(), root);
    // The QPointer goes null once the popped page is deleted, which shows the navigation
    // controller freed it.
    QTRY_VERIFY(page.isNull());
}

void TestTitleBars::modalBackButtonDismisses()
{
    auto *root = new ViewController;
    NavigationController nav(root);
    nav.view()->resize(320, 568);
    QVERIFY(UiTest::showWindow(nav.view()));
    QPointer<ModalPage> page = new ModalPage;
    // Presented without animation, so the page is the visible screen at once, with no waiting
    // needed.
    root->presentViewController(page, false);
    QCOMPARE(UiTest::visibleScreen(&nav), page.data());

    QVERIFY(UiTest::tap(UiTest::find(page.data(), "backButton")));
    // The dismissal is animated, so the check retries until no controller is presented any more.
    QTRY_VERIFY(!nav.presentedViewController());
    QCOMPARE(UiTest::visibleScreen(&nav), root);
    QTRY_VERIFY(page.isNull());
}

QTEST_MAIN(TestTitleBars)
#include "tst_titlebars.moc"
