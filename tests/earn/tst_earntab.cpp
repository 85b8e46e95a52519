/*
 * Tests the earn tab's single table: an invitation row, the stored tasks in stored order, then the
 * activity-centre and game-centre rows. Each case stores a task list with storeList and sets or
 * leaves out the 'system_offer_time' stamp with stampFetch, so whether showing the tab fetches
 * 'tasks/ios' again is under the case's control; afterStart clears both after the launch's own
 * fetch. Rows are read through cell, which scrolls before asking, and rowTitles, which does that
 * for every row. The cases cover fetch timing, failed replies, taps on fixed and task rows, row
 * looks, clipping of the value label and a 100000-row list.
 */
#include "EarnSteps.h"
#include "SignedInTest.h"

#include "platform/PlaceholderViewController.h"
#include "platform/TableView.h"
#include "store/AppConfig.h"
#include "store/Task.h"
#include "ui/KorEarnPublicCell.h"

#include <QLabel>

using Sandbox::ScriptedReply;

namespace {
// Builds a compact JSON array of n tasks whose ids count up from firstWall; e.g. n=2 gives ids
// "211" and "212", titles 任务1 and 任务2, keys k1 and k2, each in state "1".
QByteArray taskList(int n, int firstWall = 211)
{
    QJsonArray a;
    for (int i = 0; i < n; ++i)
        a.append(QJsonObject{{"id", QString::number(firstWall + i)},
                             {"state", "1"},
                             {"title", QString("任务%1").arg(i + 1)},
                             {"key", QString("k%1").arg(i + 1)}});
    return QJsonDocument(a).toJson(QJsonDocument::Compact);
}

// QVERIFY here returns only from this helper; the failure is still recorded for the running case.
void storeList(const QByteArray &json) { QVERIFY(Task::storeReply(QString::fromUtf8(json))); }

void stampFetch(qint64 secsAgo)
{
    // Stamps the last fetch secsAgo seconds before now; 0 marks it as just done, so showing the
    // tab skips the fetch.
    DataUtil::wrtiteString(QString::number(Clock::currentSecsSinceEpoch() - secsAgo), "system_offer_time");
}

// The part of the widget that its ancestors up to the window leave visible, in its own coordinates.
QRect unclippedRect(const QWidget *widget)
{
    // Intersects the widget's rect with each ancestor's rect mapped into the widget's coordinates;
    // e.g. a 100-wide label at x=250 in a 320-wide parent keeps only x 0 to 69.
    QRect visible = widget->rect();
    for (const QWidget *a = widget->parentWidget(); a; a = a->parentWidget())
        visible &= QRect(widget->mapFrom(a, QPoint(0, 0)), a->size());
    return visible;
}

bool sameImage(const QLabel *label, const QString &name)
{
    // Compared as images, not pixmap objects.
    return label->pixmap().toImage() == Images::image(name).toImage();
}
} // namespace

class TestEarnTab : public SignedInTest
{
    Q_OBJECT
protected:
    void afterStart() override
    {
        // The launch fetched the task list; every case stores its own, fetched never or long ago.
        storeList("[]");
        // With no stamp the tab fetches when shown, so a case that must not fetch calls stampFetch
        // itself.
        DataUtil::removeString("system_offer_time");
    }

private slots:
    void freshStoredListIsShownWithoutFetching();
    void refetch_data();
    void refetch();
    void failedRefetchKeepsStoredRows_data();
    void failedRefetchKeepsStoredRows();
    void fixedRowsOpenTheirScreens_data();
    void fixedRowsOpenTheirScreens();
    void rowLooks_data();
    void rowLooks();
    void taskRowHandsTheTaskOver();
    void taskRowOpensTheTaskItShows();
    void duplicateKeysShowTheLaterTask();
    void rendersTheEarnTab();
    void valueLabelShowsItsWholeText_data();
    void valueLabelShowsItsWholeText();
    void longTaskListShowsAtOnce();

private:
    QStringList rowTitles() const;
    KorEarnPublicCell *cell(int row) const;
};

// Returns an empty list while the table does not exist, so polling comparisons on its size can
// start before the tab is built.
QStringList TestEarnTab::rowTitles() const
{
    QStringList titles;
    TableView *table = earnTab(*m_world)->tableView1();
    if (!table)
        return titles;
    // Each row is scrolled into view in turn, so reading all titles builds every row's cell once.
    for (int r = 0; r < table->numberOfRowsInSection(0); ++r)
        titles << cell(r)->titleLabel()->text();
    return titles;
}

// The row's cell, scrolled into view first: the table builds only the rows in view.
KorEarnPublicCell *TestEarnTab::cell(int row) const
{
    TableView *table = earnTab(*m_world)->tableView1();
    table->scrollToRowAtIndexPath({0, row}, false);
    return qobject_cast<KorEarnPublicCell *>(table->cellForRowAtIndexPath({0, row}));
}

void TestEarnTab::freshStoredListIsShownWithoutFetching()
{
    storeList(taskList(3));
    stampFetch(299);
    QVERIFY(showEarnTab(*m_world));
    // The three stored tasks sit between the invitation row and the two fixed rows at the end.
    QCOMPARE(rowTitles(), (QStringList{"邀请好友一起赚吧", "任务1", "任务2", "任务3", "有奖活动中心", "游戏娱乐天地"}));
    QCOMPARE(HttpUtil::inFlightCount(), 0);
    QVERIFY(m_world->sandbox().requests().isEmpty());
    TableView *table = earnTab(*m_world)->tableView1();
    QCOMPARE(table->objectName(), QString("tableView1"));
    // The table spans the full 320 width and the 568-high screen less 110.
    QCOMPARE(table->geometry(), QRect(0, 0, 320, 568 - 110));
    // Rows are 48 high here, against 44 in the pager's task centre.
    QCOMPARE(table->rectForRowAtIndexPath({0, 1}).height(), 48.0);
}

void TestEarnTab::refetch_data()
{
    QTest::addColumn<qint64>("stampAge"); // -1: no stamp
    QTest::addColumn<bool>("fetches");
    QTest::newRow("no stamp") << qint64(-1) << true;
    QTest::newRow("299 s old") << qint64(299) << false;
    QTest::newRow("300 s old") << qint64(300) << true;
}

void TestEarnTab::refetch()
{
    QFETCH(qint64, stampAge);
    QFETCH(bool, fetches);
    storeList(taskList(2));
    if (stampAge >= 0)
        stampFetch(stampAge);
    QVERIFY(showEarnTab(*m_world));
    // The stored rows come at once, whatever the reply will be.
    QCOMPARE(rowTitles().mid(1, 2), (QStringList{"任务1", "任务2"}));
    if (!fetches) {
        QCOMPARE(HttpUtil::inFlightCount(), 0);
        return;
    }
    // Checked before any reply has arrived: the stamp is rewritten when the fetch starts.
    QCOMPARE(*DataUtil::readString("system_offer_time"), QString::number(Clock::currentSecsSinceEpoch()));
    // After the reply the rows are the sandbox's default tasks plus the three fixed rows; the two
    // stored tasks are gone.
    QTRY_COMPARE(rowTitles().size(), 3 + int(Sandbox::WallTask::defaults().size()));
    const auto req = m_world->sandbox().lastRequestTo("tasks/ios");
    QVERIFY(req);
    QCOMPARE(req->method, QString("GET"));
    QVERIFY(req->paramNames().isEmpty());
    // The request carries the signed-in session cookie.
    QVERIFY(req->cookie("JSESSIONID"));
    QCOMPARE(rowTitles().at(1), Sandbox::WallTask::defaults().first().title);
    // The stored keys are replaced along with the rows.
    QCOMPARE(Task::getTaskKeys().size(), Sandbox::WallTask::defaults().size());
}

void TestEarnTab::failedRefetchKeepsStoredRows_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    // Three ways a reply can fail: an error object, a non-JSON error page with status 502, and an
    // empty body.
    QTest::newRow("error object") << QByteArray(R"({"error":"server_busy"})") << 200;
    QTest::newRow("error page") << QByteArray("<html>502 Bad Gateway</html>") << 502;
    QTest::newRow("empty body") << QByteArray() << 200;
}

void TestEarnTab::failedRefetchKeepsStoredRows()
{
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    storeList(taskList(2));
    // afterStart removed the stamp, so showing the tab fetches and gets this scripted reply.
    m_world->sandbox().script("tasks/ios", ScriptedReply::raw(body).withStatus(status));
    QVERIFY(showEarnTab(*m_world));
    QTRY_COMPARE(m_world->sandbox().requestsTo("tasks/ios").size(), 1);
    QTRY_COMPARE(HttpUtil::inFlightCount(), 0);
    // None of the failed replies replaces the stored rows or keys.
    QCOMPARE(rowTitles(), (QStringList{"邀请好友一起赚吧", "任务1", "任务2", "有奖活动中心", "游戏娱乐天地"}));
    QCOMPARE(Task::getTaskKeys(), (QStringList{"k1", "k2"}));
}

void TestEarnTab::fixedRowsOpenTheirScreens_data()
{
    QTest::addColumn<int>("tasks");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("screen");
    QTest::newRow("nothing stored: invitation") << 0 << 0 << "KorShare3ViewController";
    QTest::newRow("nothing stored: activity centre") << 0 << 1 << "KorActivityCenterViewController";
    QTest::newRow("nothing stored: game centre") << 0 << 2 << "KorGameCenterViewController";
    // With two stored tasks the fixed rows after them move down by two, to rows 3 and 4.
    QTest::newRow("two tasks: activity centre") << 2 << 3 << "KorActivityCenterViewController";
    QTest::newRow("two tasks: game centre") << 2 << 4 << "KorGameCenterViewController";
}

void TestEarnTab::fixedRowsOpenTheirScreens()
{
    QFETCH(int, tasks);
    QFETCH(int, row);
    QFETCH(QString, screen);
    if (tasks > 0)
        storeList(taskList(tasks));
    // Stamped as just fetched, so no reply replaces the stored list before the tap.
    stampFetch(0);
    QVERIFY(showEarnTab(*m_world));
    QCOMPARE(rowTitles().size(), tasks + 3);
    TableView *table = earnTab(*m_world)->tableView1();
    QVERIFY(UiTest::tap(cell(row)));
    // The tapped row is selected right after the tap and only clears later.
    QCOMPARE(table->indexPathForSelectedRow(), std::optional<IndexPath>(IndexPath{0, row}));
    earnStack(*m_world)->finishTransition();
    ViewController *top = earnStack(*m_world)->topViewController();
    QVERIFY(top);
    const auto *placeholder = qobject_cast<PlaceholderViewController *>(top);
    // A PlaceholderViewController is named by its own className(), any other screen by its
    // meta-object's class name.
    QCOMPARE(placeholder ? placeholder->className() : QString::fromLatin1(top->metaObject()->className()), screen);
    QTRY_VERIFY(!table->indexPathForSelectedRow());
}

void TestEarnTab::rowLooks_data()
{
    QTest::addColumn<int>("tasks");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("red");
    // Three star ratings shared by the task rows below.
    const QString nine = "推荐指数:★★★★★★★★★";
    const QString eight = "推荐指数:★★★★★★★★";
    const QString seven = "推荐指数:★★★★★★★";
    QTest::newRow("invitation") << 16 << 0 << "icon_zhaopin.png"
                                << "邀请奖励20万Lumbi＋35%任务分成"
                                << "100万+" << true;
    QTest::newRow("task 1") << 16 << 1 << "icon_renwu1.png" << nine << "50万+" << false;
    QTest::newRow("task 2") << 16 << 2 << "icon_renwu2.png" << eight << "98万+" << false;
    QTest::newRow("task 12") << 16 << 12 << "icon_renwu12.png" << seven << "90万+" << false;
    QTest::newRow("task 16") << 16 << 16 << "icon_renwu3.png"
                             << "参与活动可以免费得Lumbi喔"
                             << "98万+" << false;
    QTest::newRow("16 tasks: activity centre") << 16 << 17 << "icon_yaoyiyao.png"
                                               << "参与活动可以免费得Lumbi喔"
                                               << "" << true;
    QTest::newRow("16 tasks: game centre") << 16 << 18 << "icon_laohuji.png"
                                           << "参加有奖竞猜两万博百万"
                                           << "" << true;
    // Row 17 is the activity centre with 16 tasks but task 17 with 20, so a row's look depends on
    // whether it falls inside the task range.
    QTest::newRow("20 tasks: task 17") << 20 << 17 << "icon_renwu8.png"
                                       << "参加有奖竞猜两万博百万"
                                       << "65万+" << false;
    QTest::newRow("20 tasks: task 18") << 20 << 18 << "icon_renwu5.png" << eight << "65万+" << false;
    QTest::newRow("20 tasks: task 20") << 20 << 20 << "icon_renwu5.png" << eight << "65万+" << false;
}

void TestEarnTab::rowLooks()
{
    QFETCH(int, tasks);
    QFETCH(int, row);
    QFETCH(QString, icon);
    QFETCH(QString, detail);
    QFETCH(QString, value);
    QFETCH(bool, red);
    // Ids start at 200 here; the checked looks do not depend on them.
    storeList(taskList(tasks, 200));
    stampFetch(0);
    QVERIFY(showEarnTab(*m_world));
    KorEarnPublicCell *c = cell(row);
    QVERIFY(c);
    QCOMPARE(c->reuseIdentifier(), QString("0,%1").arg(row));
    QVERIFY2(sameImage(c->headImg(), icon), qPrintable(icon));
    QCOMPARE(c->deltailLabel()->text(), detail);
    QCOMPARE(c->valueLabel()->text(), value);
    // Red titles mark the fixed rows only; task rows must not be red.
    QCOMPARE(c->titleLabel()->palette().color(QPalette::WindowText) == QColor(Qt::red), red);
    QCOMPARE(c->accessoryType(), TableViewCell::AccessoryType::DisclosureIndicator);
    QCOMPARE(c->selectedBackgroundColor(), QColor(255, 190, 50));
}

void TestEarnTab::taskRowHandsTheTaskOver()
{
    storeList(taskList(3, 211));
    stampFetch(0);
    QVERIFY(showEarnTab(*m_world));
    // Row 2 is the second task: id 212, key k2, title 任务2.
    QVERIFY(UiTest::tap(cell(2)));
    QCOMPARE(*DataUtil::readString("indexId"), QString("k2"));
    QCOMPARE(*DataUtil::readString("taskKey"), QString("k2"));
    QCOMPARE(*DataUtil::readString("taskName"), QString("任务2"));
    QCOMPARE(*DataUtil::readString("taskId"), QString("212"));
    // currentIndex takes the tapped row number.
    QCOMPARE(DataUtil::readInteger("currentIndex"), 2);
    earnStack(*m_world)->finishTransition();
    auto *channel = qobject_cast<KorQuDao2ViewController *>(earnStack(*m_world)->topViewController());
    QVERIFY(channel);
    QCOMPARE(channel->strCurrentTaskId(), QString("212"));
    QCOMPARE(channel->currentTaskId(), 212);
    QCOMPARE(channel->taskName(), QString("任务2"));
    QCOMPARE(channel->currentIndex(), 2);
    // The channel screen shows the same value text as row 2 did on the tab.
    QCOMPARE(UiTest::find<QLabel>(channel, "taskValueLabel")->text(), QString("98万+"));
}

void TestEarnTab::taskRowOpensTheTaskItShows()
{
    storeList(taskList(3, 211));
    stampFetch(0);
    QVERIFY(showEarnTab(*m_world));
    // Another screen stores a different list while the tab shows the old one.
    storeList(R"([{"id":"230","state":"1","title":"新任务","key":"n1"}])");
    // Row 3 hands over 任务3 with id 213, the task the row shows, not the list stored after the tab
    // appeared.
    QVERIFY(UiTest::tap(cell(3)));
    QCOMPARE(*DataUtil::readString("taskName"), QString("任务3"));
    QCOMPARE(*DataUtil::readString("taskId"), QString("213"));
    QCOMPARE(DataUtil::readInteger("currentIndex"), 3);
}

void TestEarnTab::duplicateKeysShowTheLaterTask()
{
    storeList(
        R"([{"id":"211","state":"1","title":"甲","key":"same"},{"id":"212","state":"1","title":"乙","key":"same"}])");
    stampFetch(0);
    QVERIFY(showEarnTab(*m_world));
    // Both rows show the later task stored under the key "same".
    QCOMPARE(rowTitles().mid(1, 2), (QStringList{"乙", "乙"}));
    QVERIFY(UiTest::tap(cell(1)));
    // The tap hands over the later task's id, while currentIndex keeps the tapped row.
    QCOMPARE(*DataUtil::readString("taskId"), QString("212"));
    QCOMPARE(DataUtil::readInteger("currentIndex"), 1);
}

void TestEarnTab::rendersTheEarnTab()
{
    QVERIFY(showEarnTab(*m_world));
    // No stamp was left, so the tab fetches and shows the sandbox's default tasks plus the three
    // fixed rows.
    QTRY_COMPARE(rowTitles().size(), 3 + int(Sandbox::WallTask::defaults().size()));
    // Back to the top, so the screenshot starts at the first row.
    earnTab(*m_world)->tableView1()->setContentOffset({0, 0});
    const QString path = UiTest::screenshot(m_world->window(), "earn_tab");
    QVERIFY(!path.isEmpty());
}

void TestEarnTab::valueLabelShowsItsWholeText_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("value");
    QTest::newRow("invitation") << 0 << "100万+";
    QTest::newRow("task 1") << 1 << "50万+";
    QTest::newRow("task 2") << 2 << "98万+";
}

void TestEarnTab::valueLabelShowsItsWholeText()
{
    QFETCH(int, row);
    QFETCH(QString, value);
    storeList(taskList(3));
    stampFetch(0);
    QVERIFY(showEarnTab(*m_world));
    KorEarnPublicCell *c = cell(row);
    QVERIFY(c);
    QLabel *label = c->valueLabel();
    QCOMPARE(label->text(), value);
    // Right aligned, the text ends past the content's edge left of the disclosure mark: no
    // ancestor may cut the label there (how much of a wide text the label shows is the font's).
    const QRect visible = unclippedRect(label);
    QVERIFY2(visible == label->rect(), qPrintable(QString("visible %1..%2").arg(visible.left()).arg(visible.right())));

    // And it is drawn: green in the text's last columns, which lie beyond 33 points from the right.
    const QImage image = c->grab().toImage();
    const QPoint end = label->mapTo(c, QPoint(label->width(), 0));
    // The label's right end must lie within the last 33 points of the cell, the band the scan
    // below searches for green.
    QVERIFY(end.x() > c->width() - 33);
    bool green = false;
    for (int x = c->width() - 33; x < end.x(); ++x)
        for (int y = label->mapTo(c, QPoint()).y(); y < end.y() + label->height(); ++y) {
            // Maps cell coordinates to image pixels, since the grabbed image may be larger than
            // the cell; e.g. x=300 in a 320-wide cell read from a 640-wide image is pixel 600.
            const QColor p = image.pixelColor(x * image.width() / c->width(), y * image.height() / c->height());
            // A pixel counts as green when its green channel exceeds red by more than 60 and blue
            // by more than 40.
            green = green || (p.green() > p.red() + 60 && p.green() > p.blue() + 40);
        }
    QVERIFY(green);
    QVERIFY(!UiTest::screenshot(m_world->window(), QString("earn_value_%1").arg(row)).isEmpty());
}

void TestEarnTab::longTaskListShowsAtOnce()
{
    constexpr int kTasks = 100000;
    const QByteArray list = taskList(kTasks);
    // Far more than the service sends; the table, not the reply cap, is what is tried here.
    AppConfig::instance().maxReplyBytes = list.size() + 1;
    m_world->sandbox().script("tasks/ios", ScriptedReply::raw(list));
    QVERIFY(showEarnTab(*m_world));
    TableView *table = earnTab(*m_world)->tableView1();
    // Up to a minute, for the reply of 100000 tasks to be parsed and shown.
    QTRY_COMPARE_WITH_TIMEOUT(table->numberOfRowsInSection(0), kTasks + 3, 60000);
    // Cells for the rows in view and a margin, pooled ones included; never one per row.
    const qreal band = table->height() * (1 + 2 * TableView::kBandMargin);
    // Twice the rows that fit in the view plus its margins, plus two; e.g. were the table 458 high
    // with a margin of 0.5, the band is 916 and at 48 per row the bound is 2*(19+2)=42.
    const int bound = 2 * (int(band / KorZhuanViewController::kRowHeight) + 2);
    const auto cells = [table] { return int(table->findChildren<KorEarnPublicCell *>().size()); };
    QVERIFY2(cells() <= bound, qPrintable(QString::number(cells())));
    QCOMPARE(cell(1)->titleLabel()->text(), QString("任务1"));

    // The middle, then a drag on from there: the rows dragged into view show their tasks.
    table->scrollToRowAtIndexPath({0, kTasks / 2}, false);
    // Dragging up by 300 points in 30 steps moves the content further down the list.
    UiTest::drag(table, QPoint(160, 400), QPoint(160, 100), 30);
    QTRY_VERIFY(!table->isDragging() && !table->isDecelerating());
    // The drag carried the offset past the middle row.
    QVERIFY(table->contentOffset().y() > table->rectForRowAtIndexPath({0, kTasks / 2}).y());
    const QList<TableViewCell *> shown = table->visibleCells();
    QVERIFY(shown.size() >= 9);
    for (TableViewCell *shownCell : shown) {
        const int row = table->indexPathForCell(shownCell)->row;
        // Row n shows task n, since row 0 is the invitation and tasks are numbered from 1.
        QCOMPARE(qobject_cast<KorEarnPublicCell *>(shownCell)->titleLabel()->text(), QString("任务%1").arg(row));
    }
    // Cells built while dragging are trimmed back within the bound once scrolling stops.
    QTRY_VERIFY2(cells() <= bound, qPrintable(QString::number(cells())));
    const int row = table->indexPathForCell(shown.at(shown.size() / 2))->row;
    QVERIFY(UiTest::tap(shown.at(shown.size() / 2)));
    QCOMPARE(*DataUtil::readString("taskName"), QString("任务%1").arg(row));
    QCOMPARE(DataUtil::readInteger("currentIndex"), row);
    earnStack(*m_world)->finishTransition();
    // Back to the tab without animation to go on with the end of the list.
    earnStack(*m_world)->popViewController(false);

    // The end: the game centre's row comes to rest wholly in view, above the tab bar.
    table->setContentOffset({0, table->maximumOffset().y() - 200});
    UiTest::drag(table, QPoint(160, 400), QPoint(160, 50), 30);
    QTRY_VERIFY(!table->isDragging() && !table->isDecelerating());
    // The last row is kTasks + 2: the invitation, the tasks, then the two fixed rows.
    KorEarnPublicCell *last = qobject_cast<KorEarnPublicCell *>(table->cellForRowAtIndexPath({0, kTasks + 2}));
    QVERIFY(last);
    QCOMPARE(last->titleLabel()->text(), QString("游戏娱乐天地"));
    QCOMPARE(unclippedRect(last), last->rect());
    QWidget *tabBar = UiTest::find(m_world->tabs()->view(), "barView");
    QVERIFY(tabBar);
    // The row's bottom edge must not pass the tab bar's top edge, both in window coordinates.
    QVERIFY(last->mapTo(last->window(), QPoint(0, last->height())).y()
            <= tabBar->mapTo(tabBar->window(), QPoint(0, 0)).y());
    QTRY_VERIFY2(cells() <= bound, qPrintable(QString::number(cells())));
    QVERIFY(!UiTest::screenshot(m_world->window(), "earn_tab_long_list_end").isEmpty());
}

QTEST_MAIN(TestEarnTab)
#include "tst_earntab.moc"
