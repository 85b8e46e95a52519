// Boards of any length: every kind of board given 100,000 rows builds only the rows around
// its view, shows its first row when it opens and its last once scrolled there; the rankings
// draw the board of the page shown, the others when their page is shown.
#include "InFlight.h"
#include "SignedInTest.h"
#include "UiTest.h"

#include "account/KorOtherViewController.h"
#include "games/KorRankBoardViewController.h"
#include "games/KorRankMainViewController.h"
#include "net/HttpUtil.h"
#include "platform/Frame.h"
#include "platform/NavigationController.h"
#include "platform/ScreenFactory.h"
#include "platform/ScrollView.h"
#include "platform/TableView.h"
#include "platform/TableViewCell.h"
#include "store/AppConfig.h"
#include "ui/KorUILabel.h"

#include <QMap>
#include <QtTest>
#include <algorithm>
#include <cmath>

using Sandbox::ScriptedReply;

namespace {
constexpr int kRows = 100000;
constexpr int kEarnTab = 2; // where the activity centre and the treasure chests open their boards
constexpr int kMoreTab = KorOtherViewController::kTabIndex;
const QString kRankings = "KorRankMainViewController";
const QStringList kRankingBoards{"public/level_ranking", "public/point_ranking", "public/referer_ranking",
                                 "public/all_point_ranking"};

// What each endpoint's long list holds, as field=text: %1 is the row's index, %2 its place.
const QMap<QString, QStringList> kLists{
    {"public/level_ranking", {"nickname=用户%1", "level=L%1"}},
    {"public/point_ranking", {"nickname=用户%1", "points_count=P%1"}},
    {"public/referer_ranking", {"nickname=用户%1", "referer_count=R%1"}},
    {"public/all_point_ranking", {"nickname=用户%1", "points_count=A%1"}},
    {"public/yaoyiyaoTop50", {"nickname=用户%1", "task_name=奖%1", "date=D%1"}},
    {"public/chestTop30", {"nickname=用户%1", "task_name=奖%1", "date=D%1"}},
    {"public/day_user_tasks", {"orderNum=%2", "nickname=用户%1", "point=P%1", "taskCount=T%1"}},
    {"public/day_user_spread", {"orderNum=%2", "nickname=用户%1", "point=P%1", "spreadCount=S%1"}},
};

QString filled(QString pattern, int i)
{
    return pattern.replace("%1", QString::number(i)).replace("%2", QString::number(i + 1));
}

QStringList filled(const QStringList &patterns, int i)
{
    QStringList texts;
    for (const QString &pattern : patterns)
        texts << filled(pattern, i);
    return texts;
}

// The endpoint's list of kRows entries; the king boards' inside "dayTop".
QByteArray longList(const QString &endpoint)
{
    QByteArray list = "[";
    for (int i = 0; i < kRows; ++i) {
        QStringList members;
        for (const QString &field : kLists.value(endpoint))
            members << QString("\"%1\":\"%2\"").arg(field.section('=', 0, 0), filled(field.section('=', 1), i));
        list += '{' + members.join(',').toUtf8() + (i + 1 < kRows ? "}," : "}");
    }
    list += ']';
    return endpoint.startsWith("public/day_user") ? R"({"mypoint":"0","dayTop":)" + list + '}' : list;
}

QList<KorUILabel *> cellsOf(const ScrollView *scroll)
{
    return scroll->contentView()->findChildren<KorUILabel *>(Qt::FindDirectChildrenOnly);
}

// Row i's texts as shown, left to right (empty when the row is not built).
QStringList rowTexts(const ScrollView *scroll, int i)
{
    QList<KorUILabel *> row;
    for (KorUILabel *cell : cellsOf(scroll))
        if (cell->isVisibleTo(scroll) && Frame::of(cell).top() == 30.0 * i + 5)
            row.append(cell);
    std::sort(row.begin(), row.end(), [](auto *a, auto *b) { return Frame::of(a).left() < Frame::of(b).left(); });
    QStringList texts;
    for (const KorUILabel *cell : row)
        texts << cell->text();
    return texts;
}

// Built rows, shown or put aside: a band of them and as many again, never one per row.
int cellBound(const ScrollView *scroll, int columns)
{
    const qreal band = scroll->height() * (1 + 2 * TableView::kBandMargin);
    return 2 * (int(std::ceil(band / 30)) + 3) * columns;
}

ScrollView *boardOf(ViewController *screen) { return UiTest::find<ScrollView>(screen->view(), "myScrollView"); }
} // namespace

class TestLongBoards : public SignedInTest
{
    Q_OBJECT
private slots:
    void longBoardShowsRowsInViewOnly_data();
    void longBoardShowsRowsInViewOnly();
    void rankingsDrawTheShownBoardFirst();

private:
    void scriptLongLists(const QStringList &endpoints)
    {
        for (const QString &endpoint : endpoints) {
            const QByteArray body = longList(endpoint);
            // Far more than the service sends; the boards, not the reply cap, are what is tried here.
            AppConfig::instance().maxReplyBytes =
                std::max<qint64>(AppConfig::instance().maxReplyBytes, body.size() + 1);
            m_world->sandbox().script(endpoint, ScriptedReply::json(body));
        }
    }
    // The rankings, from the "more" tab's row; another board, pushed as its opener does.
    ViewController *open(const QString &screen)
    {
        if (screen != kRankings) {
            if (!m_world->showTab(kEarnTab))
                return nullptr;
            m_world->tabStack(kEarnTab)->pushViewController(ScreenFactory::create(screen), false);
            return Wait::untilNoneInFlight(60000) ? m_world->tabStack(kEarnTab)->topViewController() : nullptr;
        }
        auto *more = m_world->showTab<KorOtherViewController>(kMoreTab);
        TableViewCell *row =
            more ? more->tableView2()->cellForRowAtIndexPath(KorOtherViewController::kRankings) : nullptr;
        if (!row || !UiTest::tap(row))
            return nullptr;
        NavigationController *stack = m_world->tabStack(kMoreTab);
        if (!QTest::qWaitFor([&] { return qobject_cast<KorRankMainViewController *>(stack->topViewController()); }))
            return nullptr;
        stack->finishTransition();
        const bool sent = QTest::qWaitFor([&] {
            return std::all_of(kRankingBoards.cbegin(), kRankingBoards.cend(),
                               [&](const QString &board) { return !m_world->sent(board).isEmpty(); });
        });
        return sent && Wait::untilNoneInFlight(60000) ? stack->topViewController() : nullptr;
    }
    static KorRankBoardViewController *page(ViewController *rankings, int i)
    {
        auto *strip = qobject_cast<KorRankMainViewController *>(rankings);
        auto *nav = strip ? qobject_cast<NavigationController *>(strip->viewControllers().value(i)) : nullptr;
        return nav ? qobject_cast<KorRankBoardViewController *>(nav->rootViewController()) : nullptr;
    }
};

void TestLongBoards::longBoardShowsRowsInViewOnly_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QStringList>("endpoints");
    QTest::addColumn<QStringList>("row"); // as in kLists
    QTest::addColumn<qreal>("below");     // room under the last row
    QTest::newRow("rankings") << kRankings << kRankingBoards << QStringList{"%2", "用户%1", "L%1"} << 80.0;
    QTest::newRow("shake winners") << "KorYaoYiYaoRankViewController" << QStringList{"public/yaoyiyaoTop50"}
                                   << QStringList{"用户%1", "奖%1", "D%1"} << 30.0;
    QTest::newRow("chest winners") << "KorBoxRankViewController" << QStringList{"public/chestTop30"}
                                   << QStringList{"用户%1", "奖%1", "D%1"} << 30.0;
    QTest::newRow("task king") << "KorMissionKingViewController" << QStringList{"public/day_user_tasks"}
                               << QStringList{"%2", "用户%1", "P%1", "T%1"} << 50.0;
    QTest::newRow("spread king") << "KorSpreadKingViewController" << QStringList{"public/day_user_spread"}
                                 << QStringList{"%2", "用户%1", "P%1", "S%1"} << 50.0;
}

void TestLongBoards::longBoardShowsRowsInViewOnly()
{
    QFETCH(QString, screen);
    QFETCH(QStringList, endpoints);
    QFETCH(QStringList, row);
    QFETCH(qreal, below);
    const auto expected = [&](int i) { return filled(row, i); };
    scriptLongLists(endpoints);
    ViewController *opened = open(screen);
    QVERIFY(opened);
    ScrollView *board = boardOf(screen == kRankings ? page(opened, 0) : opened);
    QVERIFY(board);
    const int columns = int(row.size());
    QCOMPARE(board->contentSize().height(), 30.0 * kRows + below);
    QCOMPARE(rowTexts(board, 0), expected(0));
    QVERIFY2(cellsOf(board).size() <= cellBound(board, columns), qPrintable(QString::number(cellsOf(board).size())));

    // A drag down the board, then all the way to its end: the rows there, and no more cells.
    // (The finger stays in the top of the board: some boards reach under what covers them.)
    UiTest::drag(board, QPoint(160, 160), QPoint(160, 10), 20);
    QVERIFY(QTest::qWaitFor([&] { return !board->isDragging() && !board->isDecelerating(); }));
    const int top = int(board->contentOffset().y() / 30) + 1;
    QVERIFY(top > 1);
    QCOMPARE(rowTexts(board, top), expected(top));
    board->setContentOffset(board->maximumOffset());
    QCOMPARE(rowTexts(board, kRows - 1), expected(kRows - 1));
    QVERIFY(board->contentOffset().y() + board->height() >= 30.0 * kRows);
    QVERIFY2(cellsOf(board).size() <= cellBound(board, columns), qPrintable(QString::number(cellsOf(board).size())));
}

void TestLongBoards::rankingsDrawTheShownBoardFirst()
{
    scriptLongLists(kRankingBoards);
    ViewController *rankings = open(kRankings);
    QVERIFY(rankings);
    QCOMPARE(rowTexts(boardOf(page(rankings, 0)), 0), QStringList({"1", "用户0", "L0"}));
    // The other boards have their lists, and the user's place, but no rows until shown.
    for (int i = 1; i < kRankingBoards.size(); ++i) {
        KorRankBoardViewController *other = page(rankings, i);
        QCOMPARE(other->allContentCount(), kRows);
        QCOMPARE(other->myRank()->text(), "未进榜单");
        QVERIFY(cellsOf(other->myScrollView()).isEmpty());
    }
    auto *strip = qobject_cast<KorRankMainViewController *>(rankings);
    const QStringList figures{"L0", "P0", "R0", "A0"};
    for (const int i : {3, 1}) {
        const auto labels = strip->tabView()->findChildren<QLabel *>();
        const auto label = std::find_if(labels.cbegin(), labels.cend(),
                                        [&](QLabel *l) { return l->text() == strip->labels().value(i); });
        QVERIFY(label != labels.cend() && UiTest::tap(*label));
        QTRY_COMPARE(strip->mainView()->contentOffset().x(), 320.0 * i);
        ScrollView *board = page(rankings, i)->myScrollView();
        QCOMPARE(rowTexts(board, 0), QStringList({"1", "用户0", figures[i]}));
        QVERIFY(cellsOf(board).size() <= cellBound(board, 3));
    }
}

QTEST_MAIN(TestLongBoards)
#include "tst_longboards.moc"
