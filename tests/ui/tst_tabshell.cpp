/*
 * Tests the tab bar shell under the app's launch arrangement: a root navigation controller holds
 * the shell, with a loading screen pushed on top. Popping to the root shows the shell, which
 * builds its five buttons and the first chosen tab's screen. Tab screens are small subclasses that
 * record load, appear and disappear events in g_events in call order, so tests can check when each
 * tab is built and shown. Screens are registered by class name, and the shell is given a list of
 * names. Later tests cover geometry per system version and device model, placeholders for names
 * without a screen, and a rendered screenshot.
 */
#include "TestEnv.h"
#include "UiTest.h"

#include "platform/Button.h"
#include "platform/Device.h"
#include "platform/Images.h"
#include "platform/NavigationController.h"
#include "platform/PlaceholderViewController.h"
#include "platform/ScreenFactory.h"
#include "platform/TableView.h"
#include "platform/ViewTag.h"
#include "store/DataUtil.h"
#include "ui/KorEarnPublicCell.h"
#include "ui/MyTabBarViewController.h"
#include "ui/UiViewTop.h"

#include <QLabel>
#include <QPointer>
#include <QtTest>

namespace {
// Shared by every TabScreen and cleared in init, so each test sees only its own events.
QStringList g_events;

// A tab screen that says when it is built and shown.
class TabScreen : public ViewController
{
    Q_OBJECT
public:
    // Each subclass made by TAB_SCREEN has its own Q_OBJECT, so the class name, and so the event
    // prefix, is the subclass's own.
    QString name() const { return QString::fromLatin1(metaObject()->className()); }

protected:
    void loadView() override
    {
        // The base view is loaded before the event is recorded, so "load" means the view exists.
        ViewController::loadView();
        g_events << name() + ":load";
    }
    void viewWillAppear(bool) override { g_events << name() + ":willAppear"; }
    void viewWillDisappear(bool) override { g_events << name() + ":willDisappear"; }
};

// Declares an empty TabScreen subclass; the five tab classes and PushedScreen differ only by class
// name.
#define TAB_SCREEN(Name)                                                                                               \
    class Name : public TabScreen                                                                                      \
    {                                                                                                                  \
        Q_OBJECT                                                                                                       \
    };
TAB_SCREEN(TabZero)
TAB_SCREEN(TabOne)
TAB_SCREEN(TabTwo)
TAB_SCREEN(TabThree)
TAB_SCREEN(TabFour)
TAB_SCREEN(PushedScreen)
} // namespace

namespace {
// A home tab made of the shared pieces, to see the shell as a user would.
class ShotHome : public ViewController, public TableViewDataSource
{
    Q_OBJECT
public:
    // Five rows, matching the five entries of each text array indexed by row below.
    int numberOfRowsInSection(TableView *, int) override { return 5; }
    TableViewCell *cellForRowAtIndexPath(TableView *table, const IndexPath &path) override
    {
        static const char *const titles[] = {"每日签到", "摇一摇", "邀请好友", "活跃度", "任务中心"};
        static const char *const details[] = {"每天签到领取积分", "摇一摇赢大奖", "好友注册即送积分", "完成任务得奖励",
                                              "体验应用赚积分"};
        // Reuses a cell with the row's identifier if the table has one, and otherwise makes a new
        // one.
        auto *cell = static_cast<KorEarnPublicCell *>(table->dequeueReusableCell(path.identifier()));
        if (!cell)
            cell = new KorEarnPublicCell(TableViewCell::Style::Default, path.identifier());
        // A 48×48 piece cut from one of the tab icons, at offset (40, 12).
        cell->headImg()->setPixmap(Images::image("icon_role_over.png").copy(40, 12, 48, 48));
        cell->titleLabel()->setText(QString::fromUtf8(titles[path.row]));
        cell->deltailLabel()->setText(QString::fromUtf8(details[path.row]));
        // The value shown is 10 times the one-based row number: +10 to +50.
        cell->valueLabel()->setText(QStringLiteral("+%1").arg(10 * (path.row + 1)));
        return cell;
    }

protected:
    void loadView() override
    {
        ViewController::loadView();
        // The table goes into the content area initTopView returns under its title bar, and fills
        // it.
        QWidget *content = UiViewTop::initTopView(view(), QString::fromUtf8("首页"));
        auto *table = new TableView(TableView::Style::Plain, content);
        table->setGeometry(0, 0, content->width(), content->height());
        table->setRowHeight(48);
        table->setDataSource(this);
        table->reloadData();
    }
    // Climbs the parent chain to the shell and draws the home button as chosen, since the shell
    // itself does not, as tabIsBuiltWhenShellFirstShows shows.
    void viewWillAppear(bool) override
    {
        for (ViewController *c = parentViewController(); c; c = c->parentViewController())
            if (auto *shell = qobject_cast<MyTabBarViewController *>(c))
                shell->selectIndex(0);
    }
};
} // namespace

// Registers each screen under its class name; the shell and ScreenFactory create tabs from such
// names.
LUMENO_REGISTER_SCREEN(ShotHome)
LUMENO_REGISTER_SCREEN(TabZero)
LUMENO_REGISTER_SCREEN(TabOne)
LUMENO_REGISTER_SCREEN(TabTwo)
LUMENO_REGISTER_SCREEN(TabThree)
LUMENO_REGISTER_SCREEN(TabFour)

namespace {
// One registered tab screen per button, in button order.
const QStringList kTestNames{"TabZero", "TabOne", "TabTwo", "TabThree", "TabFour"};

// The descriptors the application builds at launch.
QList<MyTabBarViewController::TabImages> tabImages()
{
    QList<MyTabBarViewController::TabImages> list;
    // Five tabs in button order; "_on" icons give the normal look, "_over" icons the highlighted
    // and chosen looks.
    for (const char *name : {"home", "exchange", "role", "aboutme", "more"}) {
        const QPixmap normal = Images::image(QStringLiteral("icon_%1_on.png").arg(QLatin1String(name)));
        const QPixmap chosen = Images::image(QStringLiteral("icon_%1_over.png").arg(QLatin1String(name)));
        // The state keys, "Seleted" included, are used exactly as spelled here.
        list.append({{"Default", normal}, {"Highlighted", chosen}, {"Seleted", chosen}});
    }
    return list;
}
} // namespace

class TestTabShell : public QObject
{
    Q_OBJECT
private slots:
    // Clears the event log, as the tab screens append to it across tests.
    void init()
    {
        m_env = std::make_unique<TestEnv>();
        g_events.clear();
    }
    void cleanup()
    {
        // Deleting the root navigation controller takes the shell and its tabs with it; the
        // QPointer is null if it is already gone, and deleting null is a no-op.
        delete m_root.data();
        m_env.reset();
    }

    void tabIsBuiltWhenShellFirstShows();
    void currentIndexBeforeFirstShowChoosesFirstTab();
    void buttonsFollowSelectIndex();
    void reselectedTabKeepsItsScreen();
    void deeperTabStartsAgainFromNewRoot();
    void classNamesAreArchived();
    void geometry_data();
    void geometry();
    void unbuiltTabsShowPlaceholders();
    void rendersLikeAPhoneApp();

private:
    // The launch arrangement: a root navigation controller holding the shell, with a
    // loading screen pushed on top of it.
    MyTabBarViewController *launch(const QStringList &names, bool show = true);
    std::unique_ptr<TestEnv> m_env;
    QPointer<NavigationController> m_root;
};

MyTabBarViewController *TestTabShell::launch(const QStringList &names, bool show)
{
    // An empty rect is passed; geometry expects the shell laid out full width.
    auto *shell = new MyTabBarViewController(QRect(), tabImages(), names);
    m_root = new NavigationController;
    // The shell is the navigation root, with no animation.
    m_root->setViewControllers({shell}, false);
    m_root->pushViewController(new ViewController, false); // the loading screen
    // geometry passes false to lay out the shell without a window.
    if (show)
        UiTest::showWindow(m_root->view());
    return shell;
}

void TestTabShell::tabIsBuiltWhenShellFirstShows()
{
    MyTabBarViewController *shell = launch(kTestNames);
    // The loading screen hides the shell, so its view and tabs do not exist yet.
    QVERIFY(!shell->isViewLoaded());
    QVERIFY(shell->views().isEmpty());
    // Selecting before the buttons exist must be a harmless no-op.
    shell->selectIndex(2); // no buttons yet: nothing happens
    QVERIFY(shell->buttons().isEmpty());

    // Popping the loading screen shows the shell, which loads and builds only the chosen tab.
    m_root->popToRootViewController(false);
    QVERIFY(shell->isViewLoaded());
    // Tabs are keyed by their index as a string.
    QCOMPARE(shell->views().keys(), QStringList{"0"});
    QCOMPARE(g_events, (QStringList{"TabZero:load", "TabZero:willAppear"}));
    QCOMPARE(UiTest::visibleScreen(m_root)->metaObject()->className(), "TabZero");
    // No button is drawn as chosen until a tab screen asks for it.
    for (Button *b : shell->buttons())
        QVERIFY(b->isEnabled());
}

void TestTabShell::currentIndexBeforeFirstShowChoosesFirstTab()
{
    MyTabBarViewController *shell = launch(kTestNames);
    shell->setCurrentIndex(1); // a login reply for a user who has exchanged nothing yet
    m_root->popToRootViewController(false);
    // An index set before the first show decides which tab is built first; only that one is built.
    QCOMPARE(shell->views().keys(), QStringList{"1"});
    QCOMPARE(g_events, (QStringList{"TabOne:load", "TabOne:willAppear"}));
    QCOMPARE(shell->currentIndex(), 1);
}

void TestTabShell::buttonsFollowSelectIndex()
{
    MyTabBarViewController *shell = launch(kTestNames);
    m_root->popToRootViewController(false);
    QCOMPARE(shell->buttons().size(), 5);
    // Selecting only changes the look of the buttons; the chosen one is disabled and all others
    // enabled.
    shell->selectIndex(3);
    for (int i = 0; i < 5; ++i)
        QCOMPARE(shell->buttons()[i]->isEnabled(), i != 3);
    // Drawing a tab as chosen changes neither the content nor the index.
    QCOMPARE(shell->currentIndex(), 0);
    QCOMPARE(shell->views().keys(), QStringList{"0"});
    // The chosen look is the "Seleted" image on the disabled button.
    QCOMPARE(shell->buttons()[3]->currentImage().cacheKey(), Images::image("icon_aboutme_over.png").cacheKey());
    QCOMPARE(shell->buttons()[2]->currentImage().cacheKey(), Images::image("icon_role_on.png").cacheKey());
    // A disabled button cannot be tapped again.
    QVERIFY(!UiTest::tap(shell->buttons()[3]));
}

void TestTabShell::reselectedTabKeepsItsScreen()
{
    MyTabBarViewController *shell = launch(kTestNames);
    m_root->popToRootViewController(false);
    // Kept so the later return to tab 0 can be checked to reuse this very screen.
    QPointer<ViewController> home = shell->views().value("0")->topViewController();
    g_events.clear();

    // Found by its object name "buttons[4]", the name the shell gives the fifth button.
    QVERIFY(UiTest::tap(UiTest::find(shell, "buttons[4]")));
    QCOMPARE(shell->currentIndex(), 4);
    QVERIFY(!shell->buttons()[4]->isEnabled());
    // The new tab is built before the old one disappears, and appears after.
    QCOMPARE(g_events, (QStringList{"TabFour:load", "TabZero:willDisappear", "TabFour:willAppear"}));
    QVERIFY(!home->view()->isVisible());
    NavigationController *more = shell->views().value("4");
    // The fifth tab's navigation view is tagged 1001, with the app's green bar colour and its bar
    // hidden.
    QCOMPARE(ViewTag::of(more->view()), 1001);
    QCOMPARE(more->barTintColor(), QColor(90, 200, 150));
    QVERIFY(more->isNavigationBarHidden());

    g_events.clear();
    QVERIFY(UiTest::tap(shell->buttons()[0]));
    // Going back to a tab built earlier reuses its screen and does not load it again.
    QCOMPARE(shell->views().value("0")->topViewController(), home.data());
    QCOMPARE(g_events, (QStringList{"TabFour:willDisappear", "TabZero:willAppear"}));
    QVERIFY(home->view()->isVisible());
    // Only the visible tab's view stays in the shell's content view.
    QCOMPARE(shell->contentView()->children().size(), 1);
}

void TestTabShell::deeperTabStartsAgainFromNewRoot()
{
    MyTabBarViewController *shell = launch(kTestNames);
    m_root->popToRootViewController(false);
    QPointer<NavigationController> homeTab = shell->views().value("0");
    QPointer<ViewController> home = homeTab->topViewController();
    // A home button pushes into the home tab and draws the earn tab as chosen.
    home->navigationController()->pushViewController(new PushedScreen, false);
    // Moves the chosen look to button 2, which re-enables the home button so it can be tapped.
    shell->selectIndex(2);
    QVERIFY(shell->buttons()[0]->isEnabled());

    // Tapping the home tab while it has pushed screens replaces its whole navigation stack.
    QVERIFY(UiTest::tap(shell->buttons()[0]));
    // The old stack and its screens are deleted later rather than at once, so they are waited for.
    QTRY_VERIFY(homeTab.isNull());
    QTRY_VERIFY(home.isNull());
    NavigationController *fresh = shell->views().value("0");
    // The fresh stack holds only a new TabZero, and it is what the window shows.
    QCOMPARE(fresh->viewControllers().size(), 1);
    QCOMPARE(fresh->topViewController()->metaObject()->className(), "TabZero");
    QCOMPARE(UiTest::visibleScreen(m_root), fresh->topViewController());
}

void TestTabShell::classNamesAreArchived()
{
    MyTabBarViewController *shell = launch(kTestNames);
    // The shell's constructor stores the names under "tab_bar_name".
    QCOMPARE(DataUtil::readObject("tab_bar_name")->toStringList(), kTestNames);
    m_root->popToRootViewController(false);
    // With the names gone, a new tab is still created from the archive.
    shell->setViewNames({});
    shell->setViewIndex(2);
    QCOMPARE(shell->views().value("2")->topViewController()->metaObject()->className(), "TabTwo");
}

void TestTabShell::geometry_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<Device::Model>("model");
    QTest::addColumn<int>("barY");
    // The 50-high bar sits on the bottom edge with version 7.1, and 20 points higher with version
    // 6.1, to make room for a 20-point status spacer.
    QTest::newRow("7.1 iPhone 5") << "7.1" << Device::Model::IPhone5 << 568 - 50;
    QTest::newRow("7.1 iPhone 4") << "7.1" << Device::Model::IPhone4 << 480 - 50;
    QTest::newRow("6.1 iPhone 5") << "6.1" << Device::Model::IPhone5 << 568 - 70;
    QTest::newRow("6.1 iPhone 4") << "6.1" << Device::Model::IPhone4 << 480 - 70;
}

void TestTabShell::geometry()
{
    QFETCH(QString, version);
    QFETCH(Device::Model, model);
    QFETCH(int, barY);
    Device::instance().setSystemVersion(version);
    Device::instance().setModel(model);
    MyTabBarViewController *shell = launch(kTestNames, false);
    // Forces the view to load without showing the window.
    shell->view();
    // The status spacer is 20 high with version 6.1 only.
    QCOMPARE(shell->stateHeight(), version == "6.1" ? 20 : 0);
    // The content area takes everything above the bar, and the first tab fills it.
    QCOMPARE(shell->barView()->geometry(), QRect(0, barY, 320, 50));
    QCOMPARE(shell->contentView()->geometry(), QRect(0, 0, 320, barY));
    QCOMPARE(shell->views().value("0")->view()->geometry(), QRect(0, 0, 320, barY));
    for (int i = 0; i < 5; ++i) {
        // Five buttons share the 320-wide bar, 320 / 5 = 64 each, and each is tagged with its
        // index.
        QCOMPARE(shell->buttons()[i]->geometry(), QRect(64 * i, 0, 64, 50));
        QCOMPARE(ViewTag::of(shell->buttons()[i]), i);
    }
}

void TestTabShell::unbuiltTabsShowPlaceholders()
{
    // None of these names is registered in this test, so each tab is expected to come up as a
    // placeholder.
    const QStringList names{"KorHomePageViewController", "KorExchangeMainViewController", "KorZhuanViewController",
                            "KorMineHomePageViewController", "KorOtherViewController"};
    MyTabBarViewController *shell = launch(names);
    m_root->popToRootViewController(false);
    shell->selectIndex(0);
    // The placeholder records the class name it stands in for, and the log says that screen is not
    // built yet.
    auto *placeholder = qobject_cast<PlaceholderViewController *>(UiTest::visibleScreen(m_root));
    QVERIFY(placeholder);
    QCOMPARE(placeholder->className(), QString("KorHomePageViewController"));
    QVERIFY(m_env->logLines().contains("screen not built yet: KorHomePageViewController"));
    // Every tab image is bundled: nothing was reported missing.
    for (const QString &line : m_env->logLines())
        QVERIFY2(!line.startsWith("image missing"), qPrintable(line));
}

void TestTabShell::rendersLikeAPhoneApp()
{
    // ShotHome as the home tab, a placeholder as the second tab, and plain test tabs for the rest.
    MyTabBarViewController *shell =
        launch({"ShotHome", "KorExchangeMainViewController", "TabTwo", "TabThree", "TabFour"});
    m_root->popToRootViewController(false);
    // ShotHome's own selectIndex(0) on appearing has already drawn the home button as chosen.
    QVERIFY(!shell->buttons()[0]->isEnabled());
    const QString path = UiTest::screenshot(m_root->view(), "tabshell_home");
    QVERIFY(!path.isEmpty());
    const QImage shot(path);
    // The green title bar under the white status-bar spacer, the chosen tab in green.
    QCOMPARE(shot.pixelColor(5, 25), QColor(90, 200, 150));
    QCOMPARE(shot.pixelColor(5, 5), QColor(Qt::white));
    // A point 3 pixels above the bottom of the 568-high screen, inside the chosen home button.
    QCOMPARE(shot.pixelColor(2, 568 - 3), QColor(90, 200, 150));

    // The second tab opens on its placeholder, saved as a screenshot of its own.
    QVERIFY(UiTest::tap(shell->buttons()[1]));
    QVERIFY(!UiTest::screenshot(m_root->view(), "tabshell_placeholder").isEmpty());
}

QTEST_MAIN(TestTabShell)
#include "tst_tabshell.moc"
