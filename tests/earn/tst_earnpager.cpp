/*
 * Drives the earn pager, a three-tab container pushed onto the earn tab's navigation stack,
 * through a signed-in test world whose earn tab is shown before each case. Every case opens a
 * fresh pager with openPager. openTaskCentre takes that pager's first page. cell scrolls a
 * task-centre row into view before asking the table for its cell. The cases check the tab strip's
 * layout and switching, how the stored 'system_offer_time' stamp gates the 'tasks/ios' fetch, and
 * the task centre's row count, footer, row looks and taps. Requests are observed through the
 * sandbox and HttpUtil's in-flight count.
 */
#include "EarnSteps.h"
#include "SignedInTest.h"

#include "earn/KorEarnMainViewController.h"
#include "earn/KorMissionCenterViewController.h"
#include "platform/Device.h"
#include "platform/Font.h"
#include "platform/Frame.h"
#include "platform/PlaceholderViewController.h"
#include "platform/ScrollView.h"
#include "platform/TableView.h"
#include "platform/UserDefaults.h"
#include "ui/KorEarnPublicCell.h"
#include "ui/KorUILabel.h"

#include <QLabel>

using UiTest::screenName;

class TestEarnPager : public SignedInTest
{
    Q_OBJECT
protected:
    // QVERIFY returns from this setup step when the earn tab cannot be shown, and the failure is
    // recorded for the case.
    void afterStart() override { QVERIFY(showEarnTab(*m_world)); }

private slots:
    void threeTabsEachBuildingItsPage();
    void fetchesTheTaskListAtMostEvery300Seconds_data();
    void fetchesTheTaskListAtMostEvery300Seconds();
    void taskCentreRowsAndFooter_data();
    void taskCentreRowsAndFooter();
    void taskCentreRowLooks_data();
    void taskCentreRowLooks();
    void taskCentreTaps_data();
    void taskCentreTaps();

private:
    KorEarnMainViewController *openPager()
    {
        // Pushed without animation so the new pager is the stack's top at once; qobject_cast
        // yields null if another screen ends up on top, which every caller checks.
        earnStack(*m_world)->pushViewController(new KorEarnMainViewController, false);
        return qobject_cast<KorEarnMainViewController *>(earnStack(*m_world)->topViewController());
    }
    KorMissionCenterViewController *openTaskCentre()
    {
        KorEarnMainViewController *pager = openPager();
        // Page 0 is the task centre; a null pager is passed on as null instead of being
        // dereferenced.
        return pager ? qobject_cast<KorMissionCenterViewController *>(pager->contentViewController(0)) : nullptr;
    }
    static KorEarnPublicCell *cell(KorMissionCenterViewController *centre, int row)
    {
        // Scrolling without animation first makes the row's cell exist before
        // cellForRowAtIndexPath reads section 0.
        centre->tableView()->scrollToRowAtIndexPath({0, row}, false);
        return qobject_cast<KorEarnPublicCell *>(centre->tableView()->cellForRowAtIndexPath({0, row}));
    }
};

// Taps each of the three tabs in order and checks that the page at that index has the expected
// class, is visible inside contentView, and that the indicator has moved under the tapped tab's
// container.
void TestEarnPager::threeTabsEachBuildingItsPage()
{
    KorEarnMainViewController *pager = openPager();
    QVERIFY(pager);
    QCOMPARE(pager->numberOfTabs(), 3);
    const QStringList titles{"任务中心", "活动中心", "游戏中心"};
    const QStringList pages{"KorMissionCenterViewController", "KorActivityCenterViewController",
                            "KorGameCenterViewController"};
    // The strip is on top, below the status bar, with the accent-coloured indicator.
    QCOMPARE(pager->tabsView()->geometry().top(), 20);
    QVERIFY(pager->contentView()->geometry().top() >= pager->tabsView()->geometry().bottom());
    QCOMPARE(pager->indicator()->palette().color(QPalette::Window), QColor(50, 200, 100));
    QCOMPARE(pager->currentIndex(), 0);
    for (int i = 0; i < 3; ++i) {
        auto *label = qobject_cast<QLabel *>(pager->tabView(i));
        QVERIFY(label);
        QCOMPARE(label->text(), titles.at(i));
        QCOMPARE(label->font().pointSizeF(), Font::system(16).pointSizeF());
        // The label must be at least as large as its size hint, so no title is cut.
        QVERIFY(label->rect().contains(QRect(QPoint(), label->sizeHint())));
        // The tap goes to the label's parent, the same widget whose left edge the indicator is
        // later compared with.
        QVERIFY(UiTest::tap(label->parentWidget()));
        QCOMPARE(pager->currentIndex(), i);
        ViewController *page = pager->contentViewController(i);
        QCOMPARE(UiTest::className(page), pages.at(i));
        QVERIFY(page->view()->isVisible());
        QCOMPARE(page->view()->parentWidget(), pager->contentView());
        QCOMPARE(pager->indicator()->geometry().left(), label->parentWidget()->geometry().left());
    }
    // After the loop the last tab tapped is tab 2, so label() must be that tab's view.
    QCOMPARE(pager->label(), pager->tabView(2));
    // Switching tabs hides the earlier page: page 0's view is no longer visible once tab 2 is
    // current.
    QVERIFY(!pager->contentViewController(0)->view()->isVisible());
    // Waits until no request is in flight, so the screenshot shows settled content.
    QTRY_COMPARE(HttpUtil::inFlightCount(), 0);
    QVERIFY(!UiTest::screenshot(m_world->window(), "earn_pager").isEmpty());

    // Another pager builds its pages anew.
    QPointer<ViewController> first = pager->contentViewController(0);
    KorEarnMainViewController *second = openPager();
    QVERIFY(second && second != pager);
    QVERIFY(qobject_cast<KorMissionCenterViewController *>(second->contentViewController(0)));
    QVERIFY(second->contentViewController(0) != first);
    // Neither pager nor any of its pages has sent a request that the sandbox recorded.
    QVERIFY(m_world->sandbox().requests().isEmpty());
}

void TestEarnPager::fetchesTheTaskListAtMostEvery300Seconds_data()
{
    QTest::addColumn<qint64>("stampAge"); // -1: no stamp
    QTest::addColumn<bool>("fetches");
    QTest::newRow("no stamp") << qint64(-1) << true;
    // The boundary is at 300 s: 299 s old skips the fetch and 300 s old fetches, so a fetch needs
    // an age of at least 300.
    QTest::newRow("299 s old") << qint64(299) << false;
    QTest::newRow("300 s old") << qint64(300) << true;
}

void TestEarnPager::fetchesTheTaskListAtMostEvery300Seconds()
{
    QFETCH(qint64, stampAge);
    QFETCH(bool, fetches);
    // A negative age removes the stamp; otherwise the stamp is now minus the age, e.g. now 1000
    // and age 299 store "701".
    if (stampAge < 0)
        DataUtil::removeString("system_offer_time");
    else
        DataUtil::wrtiteString(QString::number(Clock::currentSecsSinceEpoch() - stampAge), "system_offer_time");
    KorEarnMainViewController *pager = openPager();
    QVERIFY(pager);
    QVERIFY(m_world->sandbox().requests().isEmpty()); // showing it fetches nothing
    // Two calls in a row: the first fetch restamps with the current second, so the second call
    // finds a fresh stamp and at most one request goes out.
    pager->system_offer();
    pager->system_offer();
    QTRY_COMPARE(HttpUtil::inFlightCount(), 0);
    const auto sent = m_world->sent("tasks/ios");
    QCOMPARE(sent.size(), fetches ? 1 : 0);
    if (!fetches)
        return;
    QCOMPARE(sent.first().method, QString("GET"));
    QVERIFY(sent.first().paramNames().isEmpty());
    // The restamp is the current second, which is what makes the second system_offer call skip.
    QCOMPARE(*DataUtil::readString("system_offer_time"), QString::number(Clock::currentSecsSinceEpoch()));
}

void TestEarnPager::taskCentreRowsAndFooter_data()
{
    QTest::addColumn<bool>("wallsClosed");
    QTest::addColumn<QString>("system");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("footer");
    QTest::newRow("7.1") << false << "7.1" << 10 << 36;
    QTest::newRow("6.1") << false << "6.1" << 10 << 46;
    // "10.3" as text sorts before "7", so this row checks that the version is compared as a
    // number: it gets the same 36-high footer as 7.1, while 6.1 gets 46.
    QTest::newRow("10.3 is later than 7") << false << "10.3" << 10 << 36;
    QTest::newRow("walls closed: two rows, no footer") << true << "7.1" << 2 << 0;
}

void TestEarnPager::taskCentreRowsAndFooter()
{
    QFETCH(bool, wallsClosed);
    QFETCH(QString, system);
    QFETCH(int, rows);
    QFETCH(int, footer);
    // With kCloseMyWallSuccess set, the centre shows two rows and no footer whatever the system
    // version.
    UserDefaults::setFlag("kCloseMyWallSuccess", wallsClosed);
    Device::instance().setSystemVersion(system);
    KorMissionCenterViewController *centre = openTaskCentre();
    QVERIFY(centre);
    TableView *table = centre->tableView();
    QCOMPARE(table->numberOfRowsInSection(0), rows);
    QCOMPARE(table->tableFooterView() ? table->tableFooterView()->height() : 0, footer);
    // Content height is 44 per row plus the footer, e.g. 10 rows and a 36 footer give 476.
    QCOMPARE(table->contentSize().height(), rows * 44.0 + footer);
    QCOMPARE(table->geometry(), centre->view()->rect());
}

void TestEarnPager::taskCentreRowLooks_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("value");
    QTest::newRow("sign-in") << 0 << "icon_qiandao.png"
                             << "每日签到升级送礼包"
                             << "签到领取3千Lumbi+等级礼包"
                             << "50万+";
    QTest::newRow("shake") << 1 << "icon_yaoyiyao.png"
                           << "免费摇一摇抽奖(每天1次)"
                           << "每天摇一摇，免费送你2毛"
                           << "+2万";
    QTest::newRow("channel one") << 2 << "icon_renwu1.png"
                                 << "体验应用赚Lumbi渠道一"
                                 << "单任务10万Lumbi，精品软件任务多"
                                 << "98万+";
    QTest::newRow("channel eight") << 9 << "icon_renwu8.png"
                                   << "体验应用赚Lumbi渠道八"
                                   << "游戏任务3万Lumbi，签到送6千"
                                   << "87万+";
}

void TestEarnPager::taskCentreRowLooks()
{
    QFETCH(int, row);
    QFETCH(QString, icon);
    QFETCH(QString, title);
    QFETCH(QString, detail);
    QFETCH(QString, value);
    KorMissionCenterViewController *centre = openTaskCentre();
    QVERIFY(centre);
    KorEarnPublicCell *c = cell(centre, row);
    QVERIFY(c);
    // The reuse identifier is "section,row", e.g. "0,9" for row 9.
    QCOMPARE(c->reuseIdentifier(), QString("0,%1").arg(row));
    // Compared as images, since two pixmaps loaded from the same file need not compare equal as
    // objects.
    QVERIFY(c->headImg()->pixmap().toImage() == Images::image(icon).toImage());
    QCOMPARE(c->titleLabel()->text(), title);
    QCOMPARE(c->deltailLabel()->text(), detail);
    QCOMPARE(c->valueLabel()->text(), value);
    QCOMPARE(c->accessoryType(), TableViewCell::AccessoryType::DisclosureIndicator);
    QCOMPARE(c->selectedBackgroundColor(), QColor(255, 190, 50));
    // Row 9 is the last of ten rows, so this screenshot shows the table scrolled to its end.
    if (row == 9)
        QVERIFY(!UiTest::screenshot(m_world->window(), "task_centre_end").isEmpty());
}

void TestEarnPager::taskCentreTaps_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("opens"); // empty: nothing opens
    QTest::addColumn<QString>("index"); // what "index" then holds
    QTest::newRow("sign-in") << 0 << "KorEverydaySignInViewController"
                             << "";
    QTest::newRow("shake") << 1 << "KorFreeHaveAShakeViewController"
                           << "";
    QTest::newRow("channel one") << 2 << ""
                                 << "0";
    // Channel rows store index as the row minus two: row 2 gives "0" and row 9 gives "7"; the
    // first two rows leave it empty and push their own screen instead.
    QTest::newRow("channel eight") << 9 << ""
                                   << "7";
}

void TestEarnPager::taskCentreTaps()
{
    QFETCH(int, row);
    QFETCH(QString, opens);
    QFETCH(QString, index);
    KorMissionCenterViewController *centre = openTaskCentre();
    QVERIFY(centre);
    // The pager is the top before the tap; for channel rows it must still be the top afterwards.
    ViewController *pager = earnStack(*m_world)->topViewController();
    QVERIFY(UiTest::tap(cell(centre, row)));
    // Completes any push the tap started, so the top of the stack can be read.
    earnStack(*m_world)->finishTransition();
    ViewController *top = earnStack(*m_world)->topViewController();
    // One comparison covers both shapes: no screen opened means the pager stays on top, otherwise
    // the top screen's name must match.
    QCOMPARE(opens.isEmpty() ? top == pager : screenName(top) == opens, true);
    QCOMPARE(KorBusinessContext::sharedInstance().sendDictionaryData.value("index").toString(), index);
    // The tapped row's selection clears itself, which may take a moment, hence the polling check.
    QTRY_VERIFY(!centre->tableView()->indexPathForSelectedRow());
    if (opens.isEmpty()) // the screens that open send their own requests
        QVERIFY(m_world->sandbox().requests().isEmpty());
}

QTEST_MAIN(TestEarnPager)
#include "tst_earnpager.moc"
