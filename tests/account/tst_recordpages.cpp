// The record pages of the personal account (tasks, exchanges, invitations): what each asks
// for, when, and what it draws from the reply.
#include "SignedInWorld.h"
#include "UiTest.h"

#include "net/HttpUtil.h"
#include "platform/Alert.h"
#include "platform/NavigationController.h"
#include "platform/ScreenFactory.h"
#include "platform/TableView.h"
#include "platform/ViewTag.h"
#include "store/DataUtil.h"
#include "store/KorBusinessContext.h"
#include "store/KorConfigDeviceInfo.h"
#include "store/ScreenHandOffs.h"
#include "ui/KorUILabel.h"
#include "ui/widgets/KorTopSlideViewController.h"
#include "ui/widgets/RecordGridViewController.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using Sandbox::ScriptedReply;
using Rows = QList<QStringList>;

namespace {
constexpr int kMineTab = 3;
const QString kTasks = QStringLiteral("list_user_tasks");
const QString kOrders = QStringLiteral("list_withdraws");
const QString kInvitees = QStringLiteral("users/new_referers");
const QString kLogin = QStringLiteral("users/ios/login");
const QString kVisitorLogin = QStringLiteral("users/ios/visitorLogin");
const QStringList kEndpoints{kTasks, kOrders, kInvitees};
// Pixel colours that gridLines compares exactly: a grid line and the page background. Any change
// in how the grid is drawn must keep these values.
const QColor kLine(50, 200, 100);
const QColor kPage(236, 236, 236);

// The page of the records container that lists an endpoint: 1 to 3.
int pageOf(const QString &endpoint) { return int(kEndpoints.indexOf(endpoint)) + 1; }

// Compact JSON text of a list, given to ScriptedReply::json.
QByteArray json(const QJsonArray &list) { return QJsonDocument(list).toJson(QJsonDocument::Compact); }

// One record per row, each with the fields set to one value (a JSON text).
QByteArray recordsWith(const QStringList &fields, const QList<QByteArray> &values)
{
    // Values go in as raw text, so a value can be any JSON, including null, objects or strings.
    // For example, fields {"status"} and values {"2", "null"} give [{"status":2},{"status":null}].
    // Both chops remove only a trailing comma when there is at least one field and one value.
    QByteArray body = "[";
    for (const QByteArray &value : values) {
        body += '{';
        for (const QString &field : fields)
            body += '"' + field.toLatin1() + "\":" + value + ',';
        body.chop(1);
        body += "},";
    }
    body.chop(1);
    return body + "]";
}
} // namespace

class TestRecordPages : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // Each test gets a fresh signed-in world on the mine tab. Scripted replies and recorded
        // requests therefore never carry over from one test to the next, and cleanup drops the
        // world.
        m_world = std::make_unique<SignedInWorld>();
        QVERIFY(m_world->start());
        QVERIFY(m_world->showTab(kMineTab));
    }
    void cleanup() { m_world.reset(); }

    void firstDisplayLoadsTheOpenedPage_data();
    void firstDisplayLoadsTheOpenedPage();
    void selectingAPageLoadsItEachTime();
    void headerCaptions_data();
    void headerCaptions();
    void replies_data();
    void replies();
    void statusColumn();
    void largePointsInUnitsOfTenThousand();
    void gridLines_data();
    void gridLines();
    void hostileReplies_data();
    void hostileReplies();
    void longListBuildsOnlyRowsInView();
    void overlappingLoadsDrawOnlyTheLatest_data();
    void overlappingLoadsDrawOnlyTheLatest();
    void sessionErrorLogsInAgain_data();
    void sessionErrorLogsInAgain();
    void reLoginOncePerAppearance();
    void reLoginRefused();
    void rowsFromTheService_data();
    void rowsFromTheService();
    void exchangePageEmptiesOnAppearance();

private:
    // The records container as the mine tab opens it: the page named by the key (absent when
    // empty) and the four pages under a tab strip, each in a navigation controller whose view
    // carries the page's tag.
    KorTopSlideViewController *openRecords(const QString &pageKey)
    {
        // sendDictionaryData is shared global state. The key is removed first so that a key left
        // by an earlier test cannot choose the page. An empty pageKey leaves the key absent.
        QVariantMap &params = KorBusinessContext::sharedInstance().sendDictionaryData;
        params.remove(HandOff::RecordsPage::kKey);
        if (!pageKey.isEmpty())
            params.insert(HandOff::RecordsPage::kKey, pageKey);
        auto *records = new KorTopSlideViewController;
        // Page 0 is a plain ViewController, so page(0) yields no grid. Pages 1 to 3 are made from
        // class names by ScreenFactory, in the same order as kEndpoints.
        QList<ViewController *> pages{new NavigationController(new ViewController)};
        for (const char *name :
             {"KorMissionRecordViewController", "KorExchangeRcdViewController", "KorInviteRecordViewController"})
            pages.append(new NavigationController(ScreenFactory::create(QString::fromLatin1(name))));
        // The navigation views are tagged 2001 to 2004 in strip order.
        for (int i = 0; i < pages.size(); ++i)
            ViewTag::set(pages[i]->view(), 2001 + i);
        records->initWithAttribute(
            {pages, {"我的资料", "任务记录", "兑换记录", "邀请记录"}, KorTopSlideViewController::kTopSlideStyle0});
        // Pushed without animation so the container appears at once. m_records is a QPointer, so
        // it turns null if the container is destroyed, and page() then returns nullptr.
        m_world->tabStack(kMineTab)->pushViewController(records, false);
        m_records = records;
        return records;
    }
    RecordGridViewController *page(int index) const
    {
        // value() gives nullptr for an index out of range. The qobject_cast gives nullptr when the
        // root is not a record grid, as with page 0.
        auto *nav =
            m_records ? qobject_cast<NavigationController *>(m_records->viewControllers().value(index)) : nullptr;
        return nav ? qobject_cast<RecordGridViewController *>(nav->rootViewController()) : nullptr;
    }
    // A tap on the page's label in the strip.
    bool select(int index)
    {
        // Strip labels are tagged index + 1. The method returns false when no label carries the
        // tag or the tap does not land.
        const auto labels = m_records->tabView()->findChildren<KorUILabel *>();
        for (KorUILabel *label : labels)
            if (ViewTag::of(label) == index + 1)
                return UiTest::tap(label);
        return false;
    }
    // Opens the container on the first page and selects the endpoint's page; waits until the
    // page's request is answered.
    RecordGridViewController *load(const QString &endpoint)
    {
        openRecords("0");
        // The count is taken before the tap, so settled waits for exactly one request more than
        // were already recorded.
        const qsizetype before = m_world->sent(endpoint).size();
        const int index = pageOf(endpoint);
        if (!select(index) || !settled(endpoint, before + 1))
            return nullptr;
        // A page that does not scroll into place only logs a warning. The grid is still returned,
        // so the test goes on to check the rows.
        if (!Wait::until([&] { return m_records->mainView()->contentOffset().x() == 320.0 * index; }))
            qWarning("the page did not come into view");
        return page(pageOf(endpoint));
    }
    // `count` requests to the endpoint arrived and every reply has been handled.
    bool settled(const QString &endpoint, qsizetype count)
    {
        // Both conditions are needed. Seeing the request alone does not mean its reply has been
        // drawn, and an idle network alone passes before the tap has sent anything. The check uses
        // >=, so extra requests still count as settled.
        return Wait::until([&] { return m_world->sent(endpoint).size() >= count && HttpUtil::inFlightCount() == 0; });
    }
    static QStringList rowTexts(RecordGridViewController *grid, int row)
    {
        TableView *table = grid->myScrollView();
        // A row out of view has no cell, so the table is scrolled without animation to build one.
        // The "no cell" marker makes a missing cell fail the comparison instead of crashing.
        if (!table->cellForRowAtIndexPath({0, row}))
            table->scrollToRowAtIndexPath({0, row}, false);
        auto *cell = qobject_cast<RecordGridCell *>(table->cellForRowAtIndexPath({0, row}));
        return cell ? cell->texts() : QStringList{"no cell"};
    }
    // Every row shown, as the user reads it.
    static Rows shownRows(RecordGridViewController *grid)
    {
        Rows rows;
        // Visits every row, scrolling each into view, so it suits only short lists.
        // longListBuildsOnlyRowsInView samples rows with rowTexts instead.
        for (int row = 0; row < grid->myScrollView()->numberOfRowsInSection(0); ++row)
            rows.append(rowTexts(grid, row));
        return rows;
    }

    std::unique_ptr<SignedInWorld> m_world;
    QPointer<KorTopSlideViewController> m_records;
};

void TestRecordPages::firstDisplayLoadsTheOpenedPage_data()
{
    QTest::addColumn<QString>("pageKey");
    // Both the data page ("0") and an absent key are expected to send no list request.
    QTest::addColumn<QString>("loaded"); // empty: nothing
    QTest::newRow("my data") << "0"
                             << "";
    QTest::newRow("task records") << "1" << kTasks;
    QTest::newRow("exchange records") << "2" << kOrders;
    QTest::newRow("invitation records") << "3" << kInvitees;
    QTest::newRow("no page named") << ""
                                   << "";
}

void TestRecordPages::firstDisplayLoadsTheOpenedPage()
{
    QFETCH(QString, pageKey);
    QFETCH(QString, loaded);
    openRecords(pageKey);
    // Each record request is a GET whose only parameter is a 64-character token, sent in the
    // signed-in user's session.
    if (!loaded.isEmpty()) {
        QTRY_COMPARE(m_world->sent(loaded).size(), 1);
        const Sandbox::RecordedRequest request = m_world->sent(loaded).first();
        QCOMPARE(request.method, "GET");
        QCOMPARE(request.paramNames(), QStringList{"token"});
        QCOMPARE(request.param("token")->size(), 64);
        QCOMPARE(request.sessionUser, m_world->user().id);
    }
    // With loaded empty, a count of 0 is reached at once, so this only waits until no request is
    // in flight. The loop after it then proves that no other endpoint was asked.
    QVERIFY(settled(loaded, 0));
    for (const QString &endpoint : kEndpoints)
        QCOMPARE(m_world->sent(endpoint).size(), endpoint == loaded ? 1 : 0);
}

void TestRecordPages::selectingAPageLoadsItEachTime()
{
    openRecords("0");
    // The exchange page is selected twice with the task page in between. Each selection sends a
    // new request, giving 2 for orders and 1 for tasks at the end.
    QVERIFY(select(2));
    QVERIFY(settled(kOrders, 1));
    QVERIFY(select(1));
    QVERIFY(settled(kTasks, 1));
    QVERIFY(select(2));
    QVERIFY(settled(kOrders, 2));
    QVERIFY(select(3));
    QVERIFY(settled(kInvitees, 1));
    QCOMPARE(m_world->sent(kTasks).size(), 1);
    QCOMPARE(m_world->sent(kOrders).size(), 2);
}

void TestRecordPages::headerCaptions_data()
{
    QTest::addColumn<QString>("endpoint");
    QTest::addColumn<QStringList>("captions");
    QTest::newRow("tasks") << kTasks << QStringList{"任务名称", "完成时间", "赚取Lumbi"};
    QTest::newRow("orders") << kOrders << QStringList{"兑换内容", "兑换时间", "兑换状态"};
    QTest::newRow("invitees") << kInvitees << QStringList{"被邀请人ID", "注册时间", "奖励Lumbi", "实时Lumbi"};
}

// Each caption is shown whole, in one line of its column.
void TestRecordPages::headerCaptions()
{
    QFETCH(QString, endpoint);
    QFETCH(QStringList, captions);
    // One record is scripted so the header is checked over a grid that has a row.
    m_world->sandbox().script(endpoint, ScriptedReply::json(R"([{"created_at":"12-12 20:00"}])"));
    RecordGridViewController *grid = load(endpoint);
    QVERIFY(grid);
    QStringList shown;
    // The captions are read in the order findChildren returns the header labels, and each must fit
    // on one untruncated line.
    const auto labels = grid->horizontalView0()->findChildren<KorUILabel *>();
    for (const KorUILabel *label : labels) {
        shown.append(label->text());
        const KorUILabel::Lines lines = label->visibleLines();
        QCOMPARE(lines.lines.size(), 1);
        QVERIFY2(!lines.truncated, qPrintable(label->text()));
    }
    QCOMPARE(shown, captions);
    // The slash in users/new_referers is replaced so that the screenshot name can serve as a file
    // name.
    UiTest::screenshot(m_world->window(), "records-" + QString(endpoint).replace('/', '_'));
}

void TestRecordPages::replies_data()
{
    QTest::addColumn<QString>("endpoint");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<Rows>("rows");

    // The string "300" is shown as given, 12000.0 loses its ".0" and 2.5 keeps its fraction.
    // Markup is not interpreted, and a record without created_at shows an empty cell.
    QTest::newRow("tasks, numbers without .0, server texts as they are")
        << kTasks
        << QByteArray(R"([{"task_name":"每日签到","created_at":"12-12 20:01","reward_point":"300"},)"
                      R"({"task_name":"<b>分享</b>","created_at":"12-12 20:02","reward_point":12000.0},)"
                      R"({"task_name":"1500.000000","reward_point":2.5}])")
        << Rows{
               {"每日签到", "12-12 20:01", "300"}, {"<b>分享</b>", "12-12 20:02", "12000"}, {"1500.000000", "", "2.5"}};
    QTest::newRow("orders") << kOrders
                            << QByteArray(R"([{"withdraw_type":"Q币1个","created_at":"12-12 20:01","status":"2"},)"
                                          R"({"withdraw_type":"话费20元","created_at":"12-12 20:02","status":8}])")
                            << Rows{{"Q币1个", "12-12 20:01", "支付完成"}, {"话费20元", "12-12 20:02", "待审核"}};
    QTest::newRow("invitees") << kInvitees
                              << QByteArray(
                                     R"([{"id":10002,"created_at":"12-12 20:01","point":2000,"all_point":15000}])")
                              << Rows{{"10002", "12-12 20:01", "2000", "1.5万"}};
    // Each endpoint also gets four bodies that are not lists. None of them may draw a row.
    for (const QString &endpoint : kEndpoints) {
        const QByteArray name = endpoint.toLatin1();
        QTest::addRow("%s, empty list", name.constData()) << endpoint << QByteArray("[]") << Rows{};
        QTest::addRow("%s, error object", name.constData())
            << endpoint << QByteArray(R"({"error":"系统繁忙"})") << Rows{};
        QTest::addRow("%s, an object", name.constData()) << endpoint << QByteArray(R"({"task_name":"x"})") << Rows{};
        QTest::addRow("%s, not JSON", name.constData()) << endpoint << QByteArray("<html>502</html>") << Rows{};
    }
}

// A list draws one row per entry; anything else leaves only the header, with no alert.
void TestRecordPages::replies()
{
    QFETCH(QString, endpoint);
    QFETCH(QByteArray, body);
    QFETCH(Rows, rows);
    m_world->sandbox().script(endpoint, ScriptedReply::json(body));
    RecordGridViewController *grid = load(endpoint);
    QVERIFY(grid);
    QCOMPARE(shownRows(grid), rows);
    QCOMPARE(grid->allContentCount(), rows.size());
    QVERIFY(SignedInWorld::alertTexts().isEmpty());
    // An error object other than a session error must not start a login. The header must stay
    // visible over the empty grid.
    QCOMPARE(m_world->sent(kLogin).size() + m_world->sent(kVisitorLogin).size(), 0);
    QVERIFY(grid->horizontalView0()->isVisible());
}

void TestRecordPages::statusColumn()
{
    // Each code is paired with the text expected in the third column. Strings and bare numbers map
    // the same way ("2" and 2). Codes 0, 8 and 9 share one text. Unlisted codes, padded or decimal
    // spellings, null and objects all give an empty cell, so the match is on the exact value.
    const QList<QPair<QByteArray, QString>> states{
        {R"("2")", "支付完成"},
        {R"("0")", "待审核"},
        {R"("1")", "待支付"},
        {R"("-1")", "审核不通过"},
        {R"("-2")", "拒绝支付"},
        {R"("-4")", "支付失败"},
        {R"("6")", "支付中"},
        {R"("7")", "验证支付"},
        {R"("8")", "待审核"},
        {R"("9")", "待审核"},
        {R"("-3")", "订单取消"},
        {R"("3")", ""},
        {R"("4")", ""},
        {R"("5")", ""},
        {R"("-5")", ""},
        {"2", "支付完成"},
        {"-3", "订单取消"},
        {R"("02")", ""},
        {R"("2.0")", ""},
        {R"(" 2")", ""},
        {"null", ""},
        {"{}", ""},
    };
    QList<QByteArray> codes;
    // Gives one record per code, in order, so row n is checked against states[n].
    for (const auto &[code, text] : states)
        codes.append(code);
    m_world->sandbox().script(kOrders, ScriptedReply::json(recordsWith({"status"}, codes)));
    RecordGridViewController *grid = load(kOrders);
    QVERIFY(grid);
    QCOMPARE(grid->allContentCount(), states.size());
    for (int row = 0; row < states.size(); ++row)
        QCOMPARE(rowTexts(grid, row).value(2), states[row].second);
}

void TestRecordPages::largePointsInUnitsOfTenThousand()
{
    // Below 10000 the whole part is shown. From 10000 up, the value is divided by 10000 and shown
    // with one decimal and 万, so 15000 becomes 1.5 and then "1.5万". Fractions are cut off (2500.7
    // shows "2500"), numeric strings are parsed, and any other text or null shows "0".
    const QList<QPair<QByteArray, QString>> points{
        {"9999", "9999"},
        {"10000", "1.0万"},
        {"15000", "1.5万"},
        {"99999", "10.0万"}, // single precision, as the phone prints it
        {"10500", "1.0万"},
        {"123456789", "12345.7万"},
        {"2500.7", "2500"},
        {R"("15000")", "1.5万"},
        {R"("2500.7")", "2500"},
        {"-300", "-300"},
        {R"("many")", "0"},
        {"null", "0"},
        {"1e30", "922337180385280.0万"}, // past the largest whole number: the largest
    };
    QList<QByteArray> values;
    for (const auto &[value, text] : points)
        values.append(value);
    // Both point fields get the same value, so the reward column and the running-total column are
    // held to the same formatting.
    m_world->sandbox().script(kInvitees, ScriptedReply::json(recordsWith({"point", "all_point"}, values)));
    RecordGridViewController *grid = load(kInvitees);
    QVERIFY(grid);
    for (int row = 0; row < points.size(); ++row) {
        QCOMPARE(rowTexts(grid, row).value(2), points[row].second);
        QCOMPARE(rowTexts(grid, row).value(3), points[row].second);
    }
}

void TestRecordPages::gridLines_data()
{
    QTest::addColumn<QString>("endpoint");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("columnLines");
    // The x positions of the column lines; 319 is the last pixel of the 320-wide table. Invitees
    // have four columns, so they have one more line than tasks.
    QTest::newRow("three tasks") << kTasks << 3 << QList<int>{0, 140, 230, 319};
    QTest::newRow("two invitees") << kInvitees << 2 << QList<int>{0, 120, 200, 260, 319};
}

// As the phone draws the grid: a line under each row, column lines as high as the rows, and
// room below the last row.
void TestRecordPages::gridLines()
{
    QFETCH(QString, endpoint);
    QFETCH(int, count);
    QFETCH(QList<int>, columnLines);
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(QJsonObject{{"created_at", "12-12 20:00"}});
    m_world->sandbox().script(endpoint, ScriptedReply::json(json(list)));
    RecordGridViewController *grid = load(endpoint);
    QVERIFY(grid);
    TableView *table = grid->myScrollView();
    // Each row is 30 high, plus 40 below the last. Three rows give 130.
    QCOMPARE(table->contentSize().height(), 30.0 * count + 40);
    const QImage image = table->grab().toImage();
    const auto at = [&image](int x, int y) { return image.pixelColor(x, y); };
    // Example with count 3: at x 5, lines appear only at y 30, 60 and 90, with none at y 0. At a
    // column x, the line is continuous for y 0 to 89, appears again at 90, and shows the page
    // colour from 91 to 119.
    for (int y = 0; y < 30 * count + 30; ++y) {
        const bool rowLine = y > 0 && y % 30 == 0 && y <= 30 * count;
        QCOMPARE(at(5, y), rowLine ? kLine : kPage);
        for (const int x : columnLines)
            QCOMPARE(at(x, y), y < 30 * count ? kLine : (rowLine ? kLine : kPage));
    }
    // The date label sits 5 below the top of its cell.
    QCOMPARE(UiTest::find<QLabel>(table, "createdAtLabel")->geometry().top(), 5);
}

void TestRecordPages::hostileReplies_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<Rows>("rows");
    // Entries that are not objects still make a row of empty cells. Fields of the wrong type show
    // empty, except true in reward_point, which shows "1". Integers beyond 2^53 are rounded as
    // doubles, and 1e300 keeps its exponent form.
    QTest::newRow("entries that are no records")
        << QByteArray(R"([1,"x",null,[],true])") << Rows(5, QStringList{"", "", ""});
    QTest::newRow("fields of the wrong type")
        << QByteArray(R"([{"task_name":{"a":1},"created_at":[1],"reward_point":true},{"task_name":null}])")
        << Rows{{"", "", "1"}, {"", "", ""}};
    QTest::newRow("huge numbers") << QByteArray(R"([{"task_name":9007199254740993,"created_at":1e300,)"
                                                R"("reward_point":123456789012345678901234567890}])")
                                  << Rows{{"9007199254740992", "1e+300", "1.2345678901234568e+29"}};
    QTest::newRow("a long text") << QByteArray(R"([{"task_name":")" + QByteArray(5000, 'x') + R"("}])")
                                 << Rows{{QString(5000, 'x'), "", ""}};
}

void TestRecordPages::hostileReplies()
{
    QFETCH(QByteArray, body);
    QFETCH(Rows, rows);
    m_world->sandbox().script(kTasks, ScriptedReply::json(body));
    RecordGridViewController *grid = load(kTasks);
    QVERIFY(grid);
    QCOMPARE(shownRows(grid), rows);
    QVERIFY(SignedInWorld::alertTexts().isEmpty());
}

void TestRecordPages::longListBuildsOnlyRowsInView()
{
    // 10000 records. Fewer than 60 cells may exist both before and after scrolling to the last
    // row, so the table reuses cells instead of building one per record.
    constexpr int kCount = 10000;
    QJsonArray list;
    for (int i = 0; i < kCount; ++i)
        list.append(QJsonObject{{"task_name", QString("任务%1").arg(i)}, {"reward_point", i}});
    m_world->sandbox().script(kTasks, ScriptedReply::json(json(list)));
    RecordGridViewController *grid = load(kTasks);
    QVERIFY(grid);
    QCOMPARE(grid->allContentCount(), kCount);
    TableView *table = grid->myScrollView();
    QCOMPARE(table->contentSize().height(), 30.0 * kCount + 40);
    QVERIFY(table->findChildren<RecordGridCell *>().size() < 60);
    QCOMPARE(rowTexts(grid, 0), QStringList({"任务0", "", "0"}));
    QCOMPARE(rowTexts(grid, kCount - 1), QStringList({"任务9999", "", "9999"}));
    QVERIFY(table->findChildren<RecordGridCell *>().size() < 60);
}

void TestRecordPages::overlappingLoadsDrawOnlyTheLatest_data()
{
    // Scripted replies answer requests in order, so the first tap gets the older list. If
    // latestFirst is true, the newer reply lands after 0 ms and the older after 600, and the late
    // older reply must be ignored. Otherwise the older lands at 200 and the newer at 500.
    QTest::addColumn<bool>("latestFirst"); // the latest load is answered before the older one
    QTest::newRow("older answered last") << true;
    QTest::newRow("older answered first") << false;
}

void TestRecordPages::overlappingLoadsDrawOnlyTheLatest()
{
    QFETCH(bool, latestFirst);
    const QByteArray older = R"([{"task_name":"旧1"},{"task_name":"旧2"},{"task_name":"旧3"}])";
    const QByteArray latest = R"([{"task_name":"新1"},{"task_name":"新2"}])";
    m_world->sandbox().script(kTasks, ScriptedReply::json(older).withDelay(latestFirst ? 600 : 200));
    m_world->sandbox().script(kTasks, ScriptedReply::json(latest).withDelay(latestFirst ? 0 : 500));
    openRecords("0");
    QVERIFY(select(1));
    // The test waits for the first request before tapping again, so the two requests are sent in a
    // known order.
    QTRY_COMPARE(m_world->sent(kTasks).size(), 1);
    QVERIFY(select(1));
    QVERIFY(settled(kTasks, 2));
    RecordGridViewController *grid = page(1);
    QCOMPARE(shownRows(grid), Rows({{"新1", "", ""}, {"新2", "", ""}}));
    // Only two visible cells means no third row from the older list is left behind.
    QCOMPARE(grid->myScrollView()->visibleCells().size(), 2);
}

void TestRecordPages::sessionErrorLogsInAgain_data()
{
    QTest::addColumn<QString>("endpoint");
    QTest::addColumn<bool>("visitor");
    QTest::addColumn<QString>("login");
    QTest::addColumn<bool>("currentDeviceId"); // the visitor login names the device as it is now
    for (const QString &endpoint : kEndpoints) {
        const QByteArray name = endpoint.toLatin1();
        QTest::addRow("%s, member", name.constData()) << endpoint << false << kLogin << false;
        QTest::addRow("%s, visitor", name.constData()) << endpoint << true << kVisitorLogin << (endpoint == kOrders);
    }
}

void TestRecordPages::sessionErrorLogsInAgain()
{
    QFETCH(QString, endpoint);
    QFETCH(bool, visitor);
    QFETCH(QString, login);
    QFETCH(bool, currentDeviceId);
    // A visitor is made by blanking mobile and password in the stored record. A device id is also
    // stored, so the test can tell the stored id from the current one.
    QJsonObject record = m_world->storedUser();
    if (visitor) {
        record.insert("mobile", "");
        record.insert("password", "");
        QVERIFY(KorBusinessContext::writeUserRecord(record));
        DataUtil::wrtiteString("STORED-IMEI", "imei");
    }
    QJsonObject renewed = record;
    renewed.insert("nickname", "重新登录后");
    // The three replies are used in order: a session error for the list, the renewed user for the
    // login, then a one-record list for the retry.
    m_world->sandbox().script(endpoint, ScriptedReply::json(R"({"error":"session_error"})"));
    m_world->sandbox().script(login, ScriptedReply::json(QJsonDocument(renewed).toJson(QJsonDocument::Compact)));
    m_world->sandbox().script(endpoint, ScriptedReply::json(R"([{"created_at":"12-12 20:00"}])"));

    RecordGridViewController *grid = load(endpoint);
    QVERIFY(grid);
    // The list is requested twice: the first request, and the retry after the login.
    QVERIFY(settled(endpoint, 2));
    QCOMPARE(m_world->sent(login).size(), 1);
    // Only the login that matches the kind of account is sent.
    QCOMPARE(m_world->sent(login == kLogin ? kVisitorLogin : kLogin).size(), 0);
    if (visitor)
        QCOMPARE(m_world->sent(login).first().param("users[imei]").value_or(QString()),
                 currentDeviceId ? KorConfigDeviceInfo::getDeviceID() : QString("STORED-IMEI"));
    // The record returned by the login replaces the stored user.
    QCOMPARE(m_world->storedUser().value("nickname").toString(), "重新登录后");
    QCOMPARE(grid->allContentCount(), 1);
    QCOMPARE(rowTexts(grid, 0).value(1), "12-12 20:00");
    QVERIFY(SignedInWorld::alertTexts().isEmpty());
}

// A session the re-login cannot renew ends in the alert, not in a loop of logins.
void TestRecordPages::reLoginOncePerAppearance()
{
    // always() repeats the session error for every request. The retry after the one login fails as
    // well, and must end in the alert instead of a second login.
    m_world->sandbox().script(kTasks, ScriptedReply::json(R"({"error":"session_error"})").always());
    RecordGridViewController *grid = load(kTasks);
    QVERIFY(grid);
    QVERIFY(settled(kTasks, 2));
    QTRY_VERIFY(!SignedInWorld::alertTexts().isEmpty());
    QCOMPARE(m_world->sent(kLogin).size(), 1);
    QVERIFY(SignedInWorld::takeAlert("提示", "身份验证失败，请退出重新登录"));
    QCOMPARE(m_world->sent(kTasks).size(), 2);
    QCOMPARE(grid->allContentCount(), 0);
}

void TestRecordPages::reLoginRefused()
{
    // A refused login shows the server's error text. The list is not asked again, and the stored
    // user stays as it was.
    m_world->sandbox().script(kInvitees, ScriptedReply::json(R"({"error":"session_error"})"));
    m_world->sandbox().script(kLogin, ScriptedReply::json(R"({"error":"密码错误"})"));
    const QJsonObject stored = m_world->storedUser();
    QVERIFY(load(kInvitees));
    QVERIFY(settled(kLogin, 1));
    QVERIFY(SignedInWorld::takeAlert("提示", "密码错误"));
    QCOMPARE(m_world->sent(kInvitees).size(), 1);
    QCOMPARE(m_world->storedUser(), stored);
}

void TestRecordPages::rowsFromTheService_data()
{
    QTest::addColumn<QString>("endpoint");
    QTest::addColumn<Rows>("rows");
    QTest::newRow("tasks") << kTasks << Rows{{"分享", "12-12 20:01", "10000"}, {"每日签到", "12-12 20:00", "300"}};
    QTest::newRow("orders") << kOrders
                            << Rows{{"话费20元", "12-12 20:01", "待审核"}, {"Q币1个", "12-12 20:00", "订单取消"}};
    QTest::newRow("invitees") << kInvitees << Rows{{"", "12-12 20:01", "0", "0"}, {"", "12-12 20:00", "2000", "1.5万"}};
}

void TestRecordPages::rowsFromTheService()
{
    QFETCH(QString, endpoint);
    QFETCH(Rows, rows);
    Sandbox::Server &server = m_world->sandbox().server();
    const QString me = m_world->user().id;
    const qint64 start = server.nowMSecs();
    // The records are created a minute apart, and the later ones are expected first in every list.
    // invitees is prepended to, so its order matches the rows.
    server.setNowMSecs(TestEnv::kStartMSecs - 123);
    QStringList invitees;
    server.addFinishedTask(me, "每日签到", 300);
    server.addOrder(me, "11", "-3");
    invitees.prepend(server.addInvitee(me, 2000, 15000)->id);
    server.setNowMSecs(TestEnv::kStartMSecs - 123 + 60000);
    server.addFinishedTask(me, "分享", 10000);
    server.addOrder(me, "31", "8");
    invitees.prepend(server.addInvitee(me)->id);
    // The server clock is put back so later requests are stamped as before.
    server.setNowMSecs(start);

    RecordGridViewController *grid = load(endpoint);
    QVERIFY(grid);
    if (endpoint == kInvitees)
        for (int row = 0; row < rows.size(); ++row)
            rows[row][0] = invitees[row];
    QCOMPARE(shownRows(grid), rows);
}

void TestRecordPages::exchangePageEmptiesOnAppearance()
{
    m_world->sandbox().script(kOrders, ScriptedReply::json(R"([{"withdraw_type":"Q币1个"}])"));
    RecordGridViewController *grid = load(kOrders);
    QVERIFY(grid);
    QCOMPARE(grid->allContentCount(), 1);
    // After the container shows again, the exchange grid holds no records and its table has no
    // rows.
    UiTest::reappear(m_records);
    QCOMPARE(grid->allContentCount(), 0);
    QCOMPARE(grid->myScrollView()->numberOfRowsInSection(0), 0);
    QCOMPARE(m_world->sent(kOrders).size(), 1); // opened on another page: no new load
}

QTEST_MAIN(TestRecordPages)
#include "tst_recordpages.moc"
