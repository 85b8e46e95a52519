/*
 * Checks the mine tab's home page against a stored user record. showWith writes the record through
 * KorBusinessContext and then shows the tab, which builds its labels and rows from that record.
 * shown reads the labels back by object name, and the row cells' texts, into a Shown. figures runs
 * this over JSON records, refreshedOnEveryAppearance edits the shared in-memory record and makes
 * the tab reappear, rowsOpenTheRecords taps the header arrow or a row and checks the records
 * screen pushed, and screenshot captures the window. Each test works on the signed-in world that
 * SignedInTest gives through m_world.
 */
#include "SignedInTest.h"
#include "UiTest.h"

#include "account/KorMineHomePageViewController.h"
#include "account/KorMineMainViewController.h"
#include "net/HttpUtil.h"
#include "platform/Images.h"
#include "platform/NavigationController.h"
#include "platform/TableView.h"
#include "store/KorBusinessContext.h"
#include "ui/KorHomeCell.h"

#include <QJsonDocument>
#include <QLabel>
#include <QtTest>

namespace {
// Index handed to showTab and tabStack; rowsOpenTheRecords expects the records screen on this same
// tab's stack.
constexpr int kMineTab = 3;

// What the tab shows of a record: the title, the two header lines, the two figures and the
// three rows' counts.
struct Shown {
    QString title;
    QString exchanged;
    QString level;
    QString total;
    QString available;
    // One entry per table row in row order: the cell's left label text followed by its right label
    // text, or an empty string when no KorHomeCell is there.
    QStringList counts;
};
} // namespace

class TestMineTab : public SignedInTest
{
    Q_OBJECT
private slots:
    void figures_data();
    void figures();
    void refreshedOnEveryAppearance();
    void rowsOpenTheRecords_data();
    void rowsOpenTheRecords();
    void screenshot();

private:
    // Stores the record (with the user's id) and shows the tab, which builds itself from it.
    KorMineHomePageViewController *showWith(const QJsonObject &fields)
    {
        QJsonObject record = fields;
        // The id is always the signed-in user's, replacing any id in fields, so the title can be
        // compared with that user.
        record.insert("id", m_world->user().id);
        // A failed write returns null, which each caller turns into a failed QVERIFY instead of
        // testing a tab built from an older record.
        if (!KorBusinessContext::writeUserRecord(record))
            return nullptr;
        // The tab is shown only after the write, since it builds itself from the stored record
        // when it appears.
        return m_world->showTab<KorMineHomePageViewController>(kMineTab);
    }
    static QString text(ViewController *screen, const char *name)
    {
        auto *label = UiTest::find<QLabel>(screen->view(), QString::fromLatin1(name));
        // A missing label gives a placeholder naming it, so a failed comparison shows which object
        // name was not found rather than an empty string.
        return label ? label->text() : QStringLiteral("<missing %1>").arg(QLatin1String(name));
    }
    static Shown shown(KorMineHomePageViewController *tab)
    {
        // The object names must match those the tab gives its labels exactly, spelling included.
        Shown s{text(tab, "topBarTitle"), text(tab, "exchangedLine"),  text(tab, "levelLine"),
                text(tab, "totalEarn"),   text(tab, "availabelLumbi"), {}};
        // Reads rows 0 to kRowCount - 1 of section 0; with a missing or foreign cell the list
        // still has one entry per row.
        for (int row = 0; row < KorMineHomePageViewController::kRowCount; ++row) {
            auto *cell = qobject_cast<KorHomeCell *>(tab->myTableView()->cellForRowAtIndexPath({0, row}));
            s.counts << (cell ? cell->leftLabel()->text() + cell->rightLabel()->text() : QString());
        }
        return s;
    }
};

void TestMineTab::figures_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("exchanged");
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("available");
    QTest::addColumn<QStringList>("counts");
    // Figures are shown in units of 万 with one decimal: 123456 / 10000 = 12.3456 shows as 12.3万,
    // and 50000 as 5.0万.
    QTest::newRow("numbers") << QByteArray(R"({"points_count":123456,"exchanged_points_count":123456,
        "available_points_count":50000,"level":7,"sign_count":12,"tasks_count":3,"exchanged_count":1,
        "referer_count":2})") << "已兑换:12.3万"
                             << "等级:7    签到天数:12"
                             << "12.3万"
                             << "5.0万" << QStringList{"任务记录(3次)", "兑换记录(1次)", "邀请记录(2次)"};
    // The balance is the record's own: not what the total minus the exchanged amount gives.
    QTest::newRow("balance after a local booking, numbers as text")
        << QByteArray(R"({"points_count":"300000","exchanged_points_count":"100000",
        "available_points_count":"150000.000000","level":"3","sign_count":"0","tasks_count":"12",
        "exchanged_count":"2","referer_count":"0"})")
        << "已兑换:10.0万"
        << "等级:3    签到天数:0"
        << "30.0万"
        << "15.0万" << QStringList{"任务记录(12次)", "兑换记录(2次)", "邀请记录(0次)"};
    // A "0" text gives "0万" with no decimal, while the missing-field row below gives "0.0万"; both
    // forms are pinned.
    QTest::newRow("zero as text stays 0") << QByteArray(R"({"points_count":"0","exchanged_points_count":"0",
        "available_points_count":"0","level":1,"sign_count":1,"tasks_count":0,"exchanged_count":0,
        "referer_count":0})") << "已兑换:0万"
                                          << "等级:1    签到天数:1"
                                          << "0万"
                                          << "0万" << QStringList{"任务记录(0次)", "兑换记录(0次)", "邀请记录(0次)"};
    // With an empty record the figures read 0.0万, the level and sign-in values are blank and each
    // count is 0.
    QTest::newRow("missing fields") << QByteArray("{}") << "已兑换:0.0万"
                                    << "等级:    签到天数:"
                                    << "0.0万"
                                    << "0.0万" << QStringList{"任务记录(0次)", "兑换记录(0次)", "邀请记录(0次)"};
}

void TestMineTab::figures()
{
    QFETCH(QByteArray, record);
    QFETCH(QString, exchanged);
    QFETCH(QString, level);
    QFETCH(QString, total);
    QFETCH(QString, available);
    QFETCH(QStringList, counts);
    // Each record here is a JSON object literal, so object() yields its fields.
    auto *tab = showWith(QJsonDocument::fromJson(record).object());
    QVERIFY(tab);
    const Shown s = shown(tab);
    QCOMPARE(s.title, "用户ID:" + m_world->user().id);
    QCOMPARE(s.exchanged, exchanged);
    QCOMPARE(s.level, level);
    QCOMPARE(s.total, total);
    QCOMPARE(s.available, available);
    QCOMPARE(s.counts, counts);
    // The tab only reads: nothing is sent.
    QCOMPARE(m_world->sandbox().requests().size(), 0);
}

void TestMineTab::refreshedOnEveryAppearance()
{
    // 10000 points give "1.0万" before the change below.
    auto *tab = showWith({{"points_count", 10000},
                          {"exchanged_points_count", 0},
                          {"available_points_count", 10000},
                          {"level", 1},
                          {"sign_count", 1},
                          {"tasks_count", 1},
                          {"exchanged_count", 0},
                          {"referer_count", 0}});
    QVERIFY(tab);
    QCOMPARE(shown(tab).total, "1.0万");
    // Another screen books points and an exchange in the in-memory record.
    QJsonObject &dic = KorBusinessContext::sharedInstance().userDic;
    dic.insert("points_count", 30000);
    dic.insert("available_points_count", "5000");
    dic.insert("exchanged_points_count", 25000);
    dic.insert("level", 2);
    dic.insert("tasks_count", 4);
    dic.insert("exchanged_count", 1);
    dic.insert("referer_count", 5);
    // The new figures can only show if the tab reads the record again when it appears, not just
    // when it is built.
    UiTest::reappear(tab);
    const Shown s = shown(tab);
    QCOMPARE(s.exchanged, "已兑换:2.5万");
    QCOMPARE(s.level, "等级:2    签到天数:1");
    QCOMPARE(s.total, "3.0万");
    // The text "5000" is read as a number: 5000 / 10000 gives 0.5万.
    QCOMPARE(s.available, "0.5万");
    QCOMPARE(s.counts, QStringList({"任务记录(4次)", "兑换记录(1次)", "邀请记录(5次)"}));
    // The title is the id the tab was built with.
    QCOMPARE(s.title, "用户ID:" + m_world->user().id);
}

void TestMineTab::rowsOpenTheRecords_data()
{
    QTest::addColumn<int>("row"); // -1: the header's arrow
    QTest::addColumn<QString>("key");
    // The key is a digit string; the arrow asks for page 0 and rows 0 to 2 ask for pages 1 to 3.
    QTest::newRow("header arrow: my data") << -1 << "0";
    QTest::newRow("task records") << 0 << "1";
    QTest::newRow("exchange records") << 1 << "2";
    QTest::newRow("invitation records") << 2 << "3";
}

void TestMineTab::rowsOpenTheRecords()
{
    QFETCH(int, row);
    QFETCH(QString, key);
    auto *tab = m_world->showTab<KorMineHomePageViewController>(kMineTab);
    QVERIFY(tab);
    // Seeds a value that no tap writes, so the comparison below proves the tap set the key rather
    // than finding it left over.
    KorBusinessContext::sharedInstance().sendDictionaryData.insert("indexFromMineHomePage", "9");
    if (row < 0) {
        QVERIFY(UiTest::tap(UiTest::find(tab->view(), "arrowButton")));
    } else {
        QVERIFY(UiTest::tap(tab->myTableView()->cellForRowAtIndexPath({0, row})));
    }
    QCOMPARE(KorBusinessContext::sharedInstance().sendDictionaryData.value("indexFromMineHomePage").toString(), key);
    // Pushed without a slide, on the mine tab's own stack, showing the page asked for.
    NavigationController *stack = m_world->tabStack(kMineTab);
    // A push without animation has finished by now, so no transition is under way.
    QVERIFY(!stack->isTransitioning());
    auto *records = qobject_cast<KorMineMainViewController *>(stack->topViewController());
    QVERIFY(records);
    // The tab's own screen plus the records screen, and nothing more.
    QCOMPARE(stack->viewControllers().size(), 2);
    // The records screen holds pages; the current one's index must equal the key, e.g. "2" from
    // row 1 selects the page at index 2.
    QCOMPARE(records->viewControllers().indexOf(records->currentViewController()), key.toInt());
    // The tapped row's highlight goes again.
    QTRY_VERIFY(!tab->myTableView()->indexPathForSelectedRow());
}

void TestMineTab::screenshot()
{
    auto *tab = showWith({{"points_count", 1234567},
                          {"exchanged_points_count", 200000},
                          {"available_points_count", 1034567},
                          {"level", 12},
                          {"sign_count", 30},
                          {"tasks_count", 42},
                          {"exchanged_count", 3},
                          {"referer_count", 8}});
    QVERIFY(tab);
    // Each image the tab draws must exist before the capture; a missing one's name is the failure
    // message.
    for (const char *image : {"bg.png", "headpic.png", "arrow.png", "icon_gain.png", "icon_remain.png"})
        QVERIFY2(Images::exists(QString::fromLatin1(image)), image);
    // An empty return counts as a failed capture.
    QVERIFY(!UiTest::screenshot(m_world->window(), "minetab").isEmpty());
}

QTEST_MAIN(TestMineTab)
#include "tst_minetab.moc"
