// The rankings from the "more" tab: the four boards each fetch their list when the screen
// appears (the shown page first, the others behind it), draw it and tell the user their own
// place; empty boards, error objects and the bounded re-login.
#include "InFlight.h"
#include "SignedInTest.h"
#include "UiTest.h"

#include "account/KorOtherViewController.h"
#include "games/KorRankBoardViewController.h"
#include "games/KorRankMainViewController.h"
#include "net/HttpUtil.h"
#include "platform/Alert.h"
#include "platform/Frame.h"
#include "platform/NavigationController.h"
#include "platform/TableView.h"
#include "platform/TableViewCell.h"
#include "ui/AlertUtil.h"

#include <QPushButton>
#include <QtTest>

using Sandbox::ScriptedReply;

namespace {
// Index of the tab that holds the rankings row; showTab and tabStack use it to reach that tab and
// its navigation stack.
constexpr int kMoreTab = KorOtherViewController::kTabIndex;
// Endpoints of the four boards in page order. Index i here is also the page index passed to
// selectPage, page and script, so this order has to match the order of the strip's labels.
const QStringList kBoards{"public/level_ranking", "public/point_ranking", "public/referer_ranking",
                          "public/all_point_ranking"};
const QByteArray kMe = "%ME%"; // the signed-in user's id in a scripted reply

// Returns the frames of the direct children of parent that carry the given object name, in the
// order findChildren returns them. The layout test compares these lists element by element, so
// that order matters.
QList<QRectF> framesOf(QWidget *parent, const QString &name)
{
    QList<QRectF> frames;
    for (QWidget *w : parent->findChildren<QWidget *>(name, Qt::FindDirectChildrenOnly))
        frames << Frame::of(w);
    return frames;
}
} // namespace

// Each test starts signed in. afterStart gives the user points and an invitee, so the unscripted
// sandbox lists the user first on every board.
class TestRankings : public SignedInTest
{
    Q_OBJECT
protected:
    void afterStart() override;

private slots:

    void moreRowOpensTheFourBoards();
    void rowsAndOwnPlace_data();
    void rowsAndOwnPlace();
    void twentyEntriesLayout();
    void emptyBoard_data();
    void emptyBoard();
    void emptyBoardsSpeakWhenShown();
    void shownBoardFirst();
    void leftBeforeTheirTurn();
    void failingBoardsAlertOnce();
    void errorObjectIsAnEmptyBoard_data();
    void errorObjectIsAnEmptyBoard();
    void unparsableBoardLogsInOnce();

private:
    // A tap on the "more" tab's rankings row; the rankings once every board has been answered
    // (or only the shown one: boards waiting behind a failed one are not asked for).
    KorRankMainViewController *open(bool everyBoard = true)
    {
        // A null result means the row tap or one of the waits failed. With everyBoard false, only
        // board 0's request is awaited, because the failure test leaves the other boards unsent.
        KorRankMainViewController *rankings = tapRankings();
        if (!rankings)
            return nullptr;
        const bool sent = Wait::until([&] {
            for (const QString &board : everyBoard ? kBoards : kBoards.mid(0, 1))
                if (m_world->sent(board).isEmpty())
                    return false;
            return true;
        });
        // The rankings are returned only when every awaited board has been sent and nothing is
        // left in flight, so callers read fully answered pages.
        return sent && Wait::untilNoneInFlight() ? rankings : nullptr;
    }
    // Taps the page's label in the strip.
    static bool selectPage(KorRankMainViewController *rankings, int i)
    {
        // A label must match exactly, including the leading space the first two labels carry. The
        // tap counts as done only if page i then becomes the current page. False means no label
        // matched.
        const auto labels = rankings->tabView()->findChildren<QLabel *>();
        for (QLabel *label : labels)
            if (label->text() == rankings->labels().value(i))
                return UiTest::tap(label) && rankings->currentViewController() == rankings->viewControllers().value(i);
        return false;
    }
    static KorRankBoardViewController *page(KorRankMainViewController *rankings, int i)
    {
        // Each page is a NavigationController whose root is the board controller. A missing page,
        // or a page of another type, gives nullptr, which callers check with QVERIFY or
        // dereference directly.
        auto *nav = qobject_cast<NavigationController *>(rankings->viewControllers().value(i));
        return nav ? qobject_cast<KorRankBoardViewController *>(nav->rootViewController()) : nullptr;
    }
    // Taps the rankings row and waits for the shown board's request.
    KorRankMainViewController *tapRankings()
    {
        // The more tab is shown and its own requests must settle before the row is tapped.
        auto *more = m_world->showTab<KorOtherViewController>(kMoreTab);
        // nothing else in flight, nor a finished request's deferred close, that could close the
        // rankings' overlay
        if (!more || !Wait::untilNoneInFlight())
            return nullptr;
        // Delivers pending posted events before the table is touched.
        QCoreApplication::processEvents();
        TableView *table = more->tableView2();
        // Scrolls the rankings row into view without animation before asking for its cell. A null
        // cell or a failed tap gives nullptr.
        table->scrollToRowAtIndexPath(KorOtherViewController::kRankings, false);
        TableViewCell *cell = table->cellForRowAtIndexPath(KorOtherViewController::kRankings);
        if (!cell || !UiTest::tap(cell))
            return nullptr;
        NavigationController *stack = m_world->tabStack(kMoreTab);
        // Waits until the rankings are pushed on the more tab's stack. It then ends the push
        // transition, so the page is in place before any board is inspected.
        if (!Wait::until([&] { return qobject_cast<KorRankMainViewController *>(stack->topViewController()); }))
            return nullptr;
        stack->finishTransition();
        return qobject_cast<KorRankMainViewController *>(stack->topViewController());
    }
    void script(int board, QByteArray reply, bool always = false)
    {
        // The reply is taken by value, so replacing the placeholder changes only this copy. A bare
        // %ME% becomes the user's id as a JSON number, and "%ME%" in quotes becomes it as a
        // string.
        const ScriptedReply scripted = ScriptedReply::json(reply.replace(kMe, m_world->user().id.toLatin1()));
        m_world->sandbox().script(kBoards[board], always ? scripted.always() : scripted);
    }
};

// Credits the user on the sandbox server and gives them an invitee, so every board has the user
// with a value to show. For example, the referral board's third column reads 1 in the first test.
void TestRankings::afterStart()
{
    // Every board holds the user: points, and someone they brought in.
    QVERIFY(m_world->sandbox().creditWall(m_world->user().id, 212, 5000));
    QVERIFY(m_world->sandbox().server().addInvitee(m_world->user().id));
}

void TestRankings::moreRowOpensTheFourBoards()
{
    KorRankMainViewController *rankings = open();
    QVERIFY(rankings);
    UiTest::screenshot(m_world->window(), "rankings");
    QCOMPARE(rankings->labels(), QStringList({" 忠诚榜", " 富豪榜", "精英周榜", "大神周榜"}));
    QCOMPARE(rankings->topSlideStyle(), KorTopSlideViewController::kTopSlideStyle1);
    QCOMPARE(rankings->currentViewController(), rankings->viewControllers().at(0));
    QCOMPARE(UiTest::find<QLabel>(rankings->view(), "topBarTitle")->text(), "达人榜");
    QVERIFY(SignedInWorld::alertTexts().isEmpty());

    // Reads the user back from the sandbox server, so the expected rows use the server's own
    // nickname, level and point counts. The user is the only entry, so every first row has rank 1.
    const Sandbox::User me = *m_world->sandbox().server().user(m_world->user().id);
    const QList<QStringList> firstRows{{"1", me.nickname, QString::number(me.level)},
                                       {"1", me.nickname, QString::number(me.availablePointsCount)},
                                       {"1", me.nickname, "1"},
                                       {"1", me.nickname, QString::number(me.pointsCount)}};
    const QStringList titles{"等级", "可用Lumbi", "推广人数", "Lumbi总数"};
    // Checks every board the same way. It sent one GET whose only parameter is a 64-character
    // token, under the signed-in user's session. Once its page is selected, it shows the user's
    // row, place and third column title.
    for (int i = 0; i < kBoards.size(); ++i) {
        const auto sent = m_world->sent(kBoards[i]);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].method, "GET");
        QCOMPARE(sent[0].paramNames(), QStringList{"token"});
        QCOMPARE(sent[0].param("token")->size(), 64);
        QCOMPARE(sent[0].sessionUser, m_world->user().id);

        // Each board is drawn when its page is shown.
        QVERIFY(selectPage(rankings, i));
        KorRankBoardViewController *board = page(rankings, i);
        QVERIFY(board);
        QCOMPARE(board->rowTexts(0), firstRows[i]);
        QCOMPARE(board->myRank()->text(), "第1名");
        const auto columns = UiTest::find(board->view(), "horizontalView")->findChildren<QLabel *>("columnTitle");
        QCOMPARE(columns.size(), 3);
        QCOMPARE(columns[2]->text(), titles[i]);
    }

    // Showing the rankings again fetches every board again.
    UiTest::reappear(rankings);
    // Each endpoint's count reaching 2 is that refetch. Page 1 then draws the same first row again
    // from the new reply.
    for (const QString &board : kBoards)
        QTRY_COMPARE(m_world->sent(board).size(), 2);
    QVERIFY(Wait::untilNoneInFlight());
    QVERIFY(selectPage(rankings, 1));
    QCOMPARE(page(rankings, 1)->rowTexts(0), firstRows[1]);
}

// Each row gives a board index, a scripted reply, the expected row texts and the expected own
// place. The user's id matches whether sent as a number or as a string. "1%ME%" does not match. A
// missing value shows as an empty cell. With the user listed twice, the first listing decides the
// place, so it is 2 and not 3.
void TestRankings::rowsAndOwnPlace_data()
{
    QTest::addColumn<int>("board");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QString>("place");
    QTest::newRow("loyalty: own id, a number, third")
        << 0 << QByteArray(R"([{"id":10,"nickname":"<b>阿明</b>","level":9},{"id":"11","nickname":"小红","level":"7"},
                          {"id":%ME%,"nickname":"我","level":7}])")
        << QList<QStringList>{{"1", "<b>阿明</b>", "9"}, {"2", "小红", "7"}, {"3", "我", "7"}} << "第3名";
    QTest::newRow("rich men: own id as text, first")
        << 1 << QByteArray(R"([{"id":"%ME%","nickname":"我","points_count":1000000},{"id":3,"nickname":"b"}])")
        << QList<QStringList>{{"1", "我", "1000000"}, {"2", "b", ""}} << "第1名";
    QTest::newRow("elite: not on the board")
        << 2 << QByteArray(R"([{"id":"1%ME%","nickname":"x","referer_count":4},{"nickname":"y","referer_count":2}])")
        << QList<QStringList>{{"1", "x", "4"}, {"2", "y", "2"}} << "未进榜单";
    QTest::newRow("masters: the first match counts")
        << 3
        << QByteArray(R"([{"id":1,"nickname":"a","points_count":"5300"},{"id":%ME%,"nickname":"我","points_count":9},
                          {"id":"%ME%","nickname":"我","points_count":9}])")
        << QList<QStringList>{{"1", "a", "5300"}, {"2", "我", "9"}, {"3", "我", "9"}} << "第2名";
}

void TestRankings::rowsAndOwnPlace()
{
    QFETCH(int, board);
    QFETCH(QByteArray, reply);
    QFETCH(QList<QStringList>, rows);
    QFETCH(QString, place);
    // Only this board is scripted before opening, so its very first fetch draws the scripted rows.
    script(board, reply);
    KorRankMainViewController *rankings = open();
    QVERIFY(rankings);
    QVERIFY(selectPage(rankings, board));
    KorRankBoardViewController *shown = page(rankings, board);
    // The board holds exactly the scripted rows, and the row past the last one reads as empty.
    QCOMPARE(shown->allContentCount(), rows.size());
    for (int i = 0; i < rows.size(); ++i)
        QCOMPARE(shown->rowTexts(i), rows[i]);
    QVERIFY(shown->rowTexts(int(rows.size())).isEmpty());
    // The content is 320 wide and 30 high per row plus 80. Three rows give 170 and two rows give
    // 140.
    QCOMPARE(shown->myScrollView()->contentSize(), QSizeF(320, 30 * rows.size() + 80));
    QCOMPARE(shown->myRank()->text(), place);
    // nicknames are plain text
    for (QLabel *cell : shown->myScrollView()->contentView()->findChildren<QLabel *>("rankCell0"))
        QCOMPARE(cell->textFormat(), Qt::PlainText);
    QVERIFY(SignedInWorld::alertTexts().isEmpty());
}

void TestRankings::twentyEntriesLayout()
{
    // Builds a 20-entry loyalty board. Entry i has id i, a nickname ending in i and level 30 - i.
    // The last entry carries the user's id, so the user is 20th with level 30 - 20 = 10.
    QByteArray reply = "[";
    for (int i = 1; i <= 20; ++i)
        reply += QString(R"({"id":%1,"nickname":"用户%2","level":%3}%4)")
                     .arg(i == 20 ? QString(kMe) : QString::number(i))
                     .arg(i)
                     .arg(30 - i)
                     .arg(i < 20 ? "," : "")
                     .toUtf8();
    script(0, reply + "]");
    KorRankMainViewController *rankings = open();
    QVERIFY(rankings);
    KorRankBoardViewController *board = page(rankings, 0);
    UiTest::screenshot(m_world->window(), "rankings-20");
    QCOMPARE(board->myRank()->text(), "第20名");
    QCOMPARE(board->rowTexts(19), QStringList({"20", "用户20", "10"}));
    ScrollView *scroll = board->myScrollView();
    // Content height is 30 × 20 + 80 = 680.
    QCOMPARE(scroll->contentSize(), QSizeF(320, 680));
    // There are 24 grid lines: the 20 horizontal ones first, then 4 vertical ones. The verticals
    // span 600 (20 rows of 30) at x 0, 100, 210 and 319. The 20th horizontal line sits at y 600.
    const QList<QRectF> lines = framesOf(scroll->contentView(), "gridLine");
    QCOMPARE(lines.size(), 24);
    QCOMPARE(lines.mid(20), QList<QRectF>({{0, 0, 1, 600}, {100, 0, 1, 600}, {210, 0, 1, 600}, {319, 0, 1, 600}}));
    QCOMPARE(lines[19], QRectF(0, 600, 320, 1));
    // Row 19's three cells are 20 high at y 575, which is 19 × 30 + 5. The columns are 100, 110
    // and 110 wide.
    QCOMPARE(framesOf(scroll->contentView(), "rankCell19"),
             QList<QRectF>({{0, 575, 100, 20}, {100, 575, 110, 20}, {210, 575, 110, 20}}));
    // The header and the column titles take 30 each, which is why the list below starts at 60.
    QCOMPARE(Frame::of(UiTest::find(board->view(), "headerView")), QRectF(1, 0, 318, 30));
    QCOMPARE(Frame::of(UiTest::find(board->view(), "horizontalView")), QRectF(1, 30, 318, 30));
    // The list ends where the page does, so the last row scrolls into view.
    QCOMPARE(Frame::of(board->contentView()).top(), 60);
    QVERIFY(board->contentView()->geometry().bottom() < board->view()->height());
    QVERIFY(scroll->height() <= board->contentView()->height());
    // Scrolling stops where the end of the 680-high content meets the bottom of the scroll view.
    QCOMPARE(scroll->maximumOffset().y(), 680 - scroll->height());
}

void TestRankings::emptyBoard_data()
{
    QTest::addColumn<int>("board");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("message");
    // Each board has its own message for an empty list, whether the reply is [] or an object
    // holding an empty list.
    QTest::newRow("loyalty") << 0 << QByteArray("[]") << "忠诚榜暂无排名！";
    QTest::newRow("rich men, an object") << 1 << QByteArray(R"({"list":[]})") << "富豪榜暂无排名！";
    QTest::newRow("elite") << 2 << QByteArray("[]") << "精英榜暂无排名！";
    QTest::newRow("masters") << 3 << QByteArray("[]") << "达人榜暂无排名！";
}

void TestRankings::emptyBoard()
{
    QFETCH(int, board);
    QFETCH(QByteArray, reply);
    QFETCH(QString, message);
    // The first opening uses the sandbox's own boards, which hold the user, so the place reads
    // first before the empty reply arrives.
    KorRankMainViewController *rankings = open();
    QVERIFY(rankings);
    KorRankBoardViewController *shown = page(rankings, board);
    QCOMPARE(shown->myRank()->text(), "第1名");

    // Only the refetch is scripted empty.
    script(board, reply);
    UiTest::reappear(rankings);
    QTRY_COMPARE(m_world->sent(kBoards[board]).size(), 2);
    QVERIFY(Wait::untilNoneInFlight());
    // Only the page the user sees says so; another page says it when the user opens it.
    if (board != 0) {
        QVERIFY(SignedInWorld::alertTexts().isEmpty());
        QVERIFY(selectPage(rankings, board));
    }
    // QTRY is needed because the page raises its alert once it is shown, which can come after the
    // reply.
    QTRY_COMPARE(SignedInWorld::alertTexts(), QStringList{"提示 | " + message});
    QVERIFY(SignedInWorld::takeAlert("提示", message));
    // The empty reply clears the row count and removes every cell from the scroll view.
    QCOMPARE(shown->allContentCount(), 0);
    QVERIFY(shown->myScrollView()->contentView()->findChildren<QWidget *>().isEmpty());
    // the own place stays as the last board with entries told it
    QCOMPARE(shown->myRank()->text(), "第1名");
    QVERIFY(SignedInWorld::alertTexts().isEmpty());
}

void TestRankings::emptyBoardsSpeakWhenShown()
{
    // All four boards are scripted empty, each for one reply.
    for (int board = 0; board < kBoards.size(); ++board)
        script(board, "[]");
    KorRankMainViewController *rankings = open();
    QVERIFY(rankings);
    // At opening only page 0, the one on screen, has spoken, even though all four boards were
    // answered.
    QCOMPARE(SignedInWorld::alertTexts(), QStringList{"提示 | 忠诚榜暂无排名！"});
    QVERIFY(SignedInWorld::takeAlert("提示", "忠诚榜暂无排名！"));

    QVERIFY(selectPage(rankings, 2));
    QTRY_COMPARE(SignedInWorld::alertTexts(), QStringList{"提示 | 精英榜暂无排名！"});
    QVERIFY(SignedInWorld::takeAlert("提示", "精英榜暂无排名！"));
    QVERIFY(selectPage(rankings, 1));
    QTRY_COMPARE(SignedInWorld::alertTexts(), QStringList{"提示 | 富豪榜暂无排名！"});
    QVERIFY(SignedInWorld::takeAlert("提示", "富豪榜暂无排名！"));
    // Said once per fetch: back on a page already seen, nothing.
    QVERIFY(selectPage(rankings, 2));
    QVERIFY(selectPage(rankings, 0));
    QVERIFY(SignedInWorld::alertTexts().isEmpty());

    // Boards that have entries by the time they are fetched again say nothing.
    UiTest::reappear(rankings);
    for (const QString &board : kBoards)
        QTRY_COMPARE(m_world->sent(board).size(), 2);
    QVERIFY(Wait::untilNoneInFlight());
    QCOMPARE(SignedInWorld::alertTexts(), QStringList{});
    QVERIFY(selectPage(rankings, 3));
    QVERIFY(SignedInWorld::alertTexts().isEmpty());
    QCOMPARE(page(rankings, 3)->myRank()->text(), "第1名");
}

void TestRankings::shownBoardFirst()
{
    // gate holds board 0's reply and behind holds board 1's. This lets the test see which requests
    // go out while each reply is held.
    Sandbox::ReplyGate gate;
    Sandbox::ReplyGate behind;
    m_world->sandbox().script(kBoards[0], ScriptedReply::json(R"([{"id":1,"nickname":"先","level":7}])").heldBy(gate));
    m_world->sandbox().script(kBoards[1], ScriptedReply::json("[]").heldBy(behind));
    KorRankMainViewController *rankings = tapRankings();
    QVERIFY(rankings);
    // Board 0's request waits at the gate, while pages 1 and 3 report that they are waiting behind
    // the shown board.
    QTRY_COMPARE(gate.waiting(), 1);
    QTRY_VERIFY(page(rankings, 1)->isWaitingBehindShown());
    QTRY_VERIFY(page(rankings, 3)->isWaitingBehindShown());

    // A page selected while the shown board is out asks for its own at once, with the overlay.
    QVERIFY(selectPage(rankings, 2));
    // Page 2's request goes out at once, while boards 1 and 3 are still unsent.
    QTRY_COMPARE(m_world->sent(kBoards[2]).size(), 1);
    QVERIFY(m_world->sent(kBoards[1]).isEmpty());
    QVERIFY(m_world->sent(kBoards[3]).isEmpty());

    // The first page's board in, the two left follow it, behind no overlay.
    QTRY_VERIFY(page(rankings, 2)->allContentCount() > 0);
    gate.open();
    QTRY_COMPARE(page(rankings, 0)->allContentCount(), 1);
    // Board 1 is asked for once board 0 is in, and board 3 only after behind opens. The waiting
    // boards therefore go one at a time in page order, and no overlay shows while they load.
    QTRY_COMPARE(behind.waiting(), 1);
    QVERIFY(!AlertUtil::sharedInstance().isShowing());
    behind.open();
    QTRY_COMPARE(m_world->sent(kBoards[3]).size(), 1);
    QVERIFY(Wait::untilNoneInFlight());
    // Board 2, already answered, is not asked for again when its turn in the queue comes.
    QCOMPARE(m_world->sent(kBoards[2]).size(), 1);
    QVERIFY(SignedInWorld::alertTexts().isEmpty());
    QVERIFY(selectPage(rankings, 3));
    QCOMPARE(page(rankings, 3)->myRank()->text(), "第1名");
    // Board 1's empty reply speaks only when its page is selected, not when it arrives.
    QVERIFY(selectPage(rankings, 1));
    QTRY_COMPARE(SignedInWorld::alertTexts(), QStringList{"提示 | 富豪榜暂无排名！"});
    QVERIFY(SignedInWorld::takeAlert("提示", "富豪榜暂无排名！"));
}

void TestRankings::leftBeforeTheirTurn()
{
    Sandbox::ReplyGate gate;
    // Board 0's empty reply is held, so the overlay is still up when the user leaves.
    m_world->sandbox().script(kBoards[0], ScriptedReply::json("[]").heldBy(gate));
    KorRankMainViewController *rankings = tapRankings();
    QVERIFY(rankings);
    QTRY_COMPARE(gate.waiting(), 1);
    // The user closes the overlay and goes back.
    QVERIFY(AlertUtil::sharedInstance().isCancelButtonShown());
    QVERIFY(UiTest::tap(AlertUtil::sharedInstance().cancelButton.data()));
    QVERIFY(!AlertUtil::sharedInstance().isShowing());
    QVERIFY(UiTest::tap(UiTest::find(rankings->view(), "backButton")));
    NavigationController *stack = m_world->tabStack(kMoreTab);
    // Ends the pop transition, after which the rankings must no longer be on top of the stack.
    stack->finishTransition();
    QTRY_VERIFY(stack->topViewController() != rankings);
    // The shown board's reply still comes (the overlay's cancel stops only queued requests).
    gate.open();
    QVERIFY(Wait::untilNoneInFlight());
    // None of the boards queued behind the shown one was ever sent.
    for (int i = 1; i < kBoards.size(); ++i)
        QVERIFY(m_world->sent(kBoards[i]).isEmpty());
}

void TestRankings::failingBoardsAlertOnce()
{
    Sandbox::ScriptedReply dropped;
    // This reply drops the connection. always() scripts it for every request to every board.
    dropped.dropsConnection = true;
    for (const QString &board : kBoards)
        m_world->sandbox().script(board, dropped.always());
    // Only board 0 is awaited, because the boards behind it are not sent after it fails.
    KorRankMainViewController *rankings = open(false);
    QVERIFY(rankings);
    QCOMPARE(SignedInWorld::alertTexts(), QStringList{"请求失败 | 网络连接失败"});
    // Tapping the alert's first button closes the one failure alert.
    QVERIFY(UiTest::tap(UiTest::find(Alert::topAlert(), "alertButton0")));
    QVERIFY(SignedInWorld::alertTexts().isEmpty());
    // The boards behind the failed one wait to be selected, and each then asks for itself.
    for (int i = 1; i < kBoards.size(); ++i)
        QVERIFY(m_world->sent(kBoards[i]).isEmpty());
    // Selecting page 3 sends its own request, which fails again with the same alert.
    QVERIFY(selectPage(rankings, 3));
    QTRY_VERIFY(!m_world->sent(kBoards[3]).isEmpty());
    QTRY_COMPARE(SignedInWorld::alertTexts(), QStringList{"请求失败 | 网络连接失败"});
    QVERIFY(UiTest::tap(UiTest::find(Alert::topAlert(), "alertButton0")));
    // No page received any rows.
    for (int i = 0; i < kBoards.size(); ++i)
        QCOMPARE(page(rankings, i)->allContentCount(), 0);
}

void TestRankings::errorObjectIsAnEmptyBoard_data()
{
    QTest::addColumn<int>("board");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("message");
    // session_error is shown as the re-login message, while any other error text is shown as it
    // stands.
    QTest::newRow("lost session") << 0 << QByteArray(R"({"error":"session_error"})") << "身份验证失败，请退出重新登录";
    QTest::newRow("another error") << 2 << QByteArray(R"({"error":"服务器忙"})") << "服务器忙";
}

void TestRankings::errorObjectIsAnEmptyBoard()
{
    QFETCH(int, board);
    QFETCH(QByteArray, reply);
    QFETCH(QString, message);
    // The board is first filled from the sandbox, so that clearing it is visible.
    KorRankMainViewController *rankings = open();
    QVERIFY(rankings);
    KorRankBoardViewController *shown = page(rankings, board);
    QVERIFY(shown->allContentCount() > 0);

    script(board, reply);
    UiTest::reappear(rankings);
    QTRY_COMPARE(m_world->sent(kBoards[board]).size(), 2);
    QVERIFY(Wait::untilNoneInFlight());
    // its own alert, not the empty board's
    QCOMPARE(SignedInWorld::alertTexts(), QStringList{"提示 | " + message});
    QVERIFY(SignedInWorld::takeAlert("提示", message));
    // The error object clears the rows, the list and the cells, keeps the last place and sends no
    // login request.
    QCOMPARE(shown->allContentCount(), 0);
    QVERIFY(shown->listArr().isEmpty());
    QVERIFY(shown->myScrollView()->contentView()->findChildren<QWidget *>().isEmpty());
    QCOMPARE(shown->myRank()->text(), "第1名");
    QVERIFY(m_world->sent("users/ios/login").isEmpty());
}

void TestRankings::unparsableBoardLogsInOnce()
{
    // Board 1 answers unparsable HTML to every request.
    m_world->sandbox().script(kBoards[1], ScriptedReply::raw("<html>502</html>").always());
    KorRankMainViewController *rankings = open();
    QVERIFY(rankings);
    QTRY_VERIFY(!SignedInWorld::alertTexts().isEmpty());
    QVERIFY(Wait::untilNoneInFlight());
    QVERIFY(SignedInWorld::takeAlert("提示", "身份验证失败，请退出重新登录"));
    QVERIFY(SignedInWorld::alertTexts().isEmpty());
    // One appearance allows one login. Board 1 is asked twice, before and after the login, and the
    // session alert is shown. Board 0 is asked only once.
    QCOMPARE(m_world->sent("users/ios/login").size(), 1);
    QCOMPARE(m_world->sent(kBoards[1]).size(), 2);
    QCOMPARE(m_world->sent(kBoards[0]).size(), 1);

    // a new appearance may log in once more
    UiTest::reappear(rankings);
    QTRY_VERIFY(!SignedInWorld::alertTexts().isEmpty());
    QVERIFY(Wait::untilNoneInFlight());
    QCOMPARE(m_world->sent("users/ios/login").size(), 2);
    // After reappear there are 2 logins and 4 board 1 requests, so the single re-login is allowed
    // again on each appearance.
    QCOMPARE(m_world->sent(kBoards[1]).size(), 4);
}

QTEST_MAIN(TestRankings)
#include "tst_rankings.moc"
