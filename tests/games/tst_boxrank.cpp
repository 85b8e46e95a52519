// The treasure-chest winners, opened from the treasure chests: the rows the server lists,
// empty and error replies, the layout on systems 6 and 7 and the bounded re-login.
#include "InFlight.h"
#include "SignedInWorld.h"
#include "UiTest.h"

#include "earn/KorSurpriseBoxViewController.h"
#include "games/KorBoxRankViewController.h"
#include "net/HttpUtil.h"
#include "platform/Device.h"
#include "platform/Frame.h"
#include "platform/NavigationController.h"
#include "platform/ScreenFactory.h"
#include "ui/MyTabBarViewController.h"

#include <QtTest>

using Sandbox::ScriptedReply;

namespace {
// Index of the earn tab: start shows it, and open pushes the treasure chests onto that tab's
// navigation stack.
constexpr int kEarnTab = 2;
// Endpoint path of the winners list. It is used both to count the requests sent and to script the
// replies.
const QString kChests = "public/chestTop30";

// Frames of the direct children with the given object name, in the order findChildren returns
// them. The tests compare these as ordered lists, so the expected frames must follow that order.
QList<QRectF> framesOf(QWidget *parent, const QString &name)
{
    QList<QRectF> frames;
    for (QWidget *w : parent->findChildren<QWidget *>(name, Qt::FindDirectChildrenOnly))
        frames << Frame::of(w);
    return frames;
}
} // namespace

class TestBoxRank : public QObject
{
    Q_OBJECT
private slots:
    // Drops the world after each case. Every case and data row builds a new world through start.
    void cleanup() { m_world.reset(); }

    void rowsFromTheDraws();
    void emptyAndErrorReplies_data();
    void emptyAndErrorReplies();
    void layoutOnEachSystem_data();
    void layoutOnEachSystem();
    void unparsableListLogsInOnce();

private:
    // The world is made first, then the device model and system version are set before it starts,
    // so the screens built afterwards see them. It returns false if starting or showing the earn
    // tab fails.
    bool start(Device::Model model = Device::Model::IPhone5, const QString &system = "7.1")
    {
        m_world = std::make_unique<SignedInWorld>();
        Device::instance().setModel(model);
        Device::instance().setSystemVersion(system);
        return m_world->start() && m_world->showTab(kEarnTab);
    }
    // The chests' "大奖名单" link, tapped; the winners list once its reply has been handled.
    KorBoxRankViewController *open()
    {
        NavigationController *stack = m_world->tabStack(kEarnTab);
        // Pushed without animation. The tap on the chests' label then pushes the list, and
        // finishTransition completes that push so that topViewController is the list.
        stack->pushViewController(ScreenFactory::create("KorSurpriseBoxViewController"), false);
        auto *chests = qobject_cast<KorSurpriseBoxViewController *>(stack->topViewController());
        if (!chests || !UiTest::tap(chests->prizeListLabel()))
            return nullptr;
        stack->finishTransition();
        auto *list = qobject_cast<KorBoxRankViewController *>(stack->topViewController());
        // It waits for at least one request to the list and then for nothing left in flight, so
        // the reply has been handled before any row is read. Any failed step returns nullptr for
        // the caller's QVERIFY.
        if (!list || !Wait::until([&] { return !m_world->sent(kChests).isEmpty(); }) || !Wait::untilNoneInFlight())
            return nullptr;
        return list;
    }

    std::unique_ptr<SignedInWorld> m_world;
};

void TestBoxRank::rowsFromTheDraws()
{
    QVERIFY(start());
    // A second account, so the list mixes another user's draw with the signed-in user's.
    const auto other = m_world->sandbox().createUser("13800000077", "secret");
    QVERIFY(other);
    Sandbox::Server &server = m_world->sandbox().server();
    QVERIFY(server.addChestDraw(other->id, "5万Lumbi"));
    // Markup in the prize checks that it is shown as literal text. The loop further down requires
    // plain text format on row 0's labels.
    QVERIFY(server.addChestDraw(m_world->user().id, "<b>5千Lumbi</b>"));
    KorBoxRankViewController *list = open();
    QVERIFY(list);
    UiTest::screenshot(m_world->window(), "box_rank");

    const auto sent = m_world->sent(kChests);
    // Exactly one GET whose only parameter is token, made in the signed-in user's session.
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0].method, "GET");
    QCOMPARE(sent[0].paramNames(), QStringList{"token"});
    QCOMPARE(sent[0].sessionUser, m_world->user().id);
    const QJsonArray reply = list->listArr().toArray();
    QCOMPARE(reply.size(), 2);
    // The date is read back from the reply rather than fixed, so the expected row does not depend
    // on the clock.
    const QString date = reply[0].toObject().value("date").toString();
    QVERIFY(!date.isEmpty());
    QCOMPARE(list->allContentCount(), 2);
    // The draw added last is row 0. Each row reads nickname, prize, date from left to right, and a
    // row past the end (row 2) gives an empty list.
    QCOMPARE(list->rowTexts(0), QStringList({m_world->user().nickname, "<b>5千Lumbi</b>", date}));
    QCOMPARE(list->rowTexts(1), QStringList({other->nickname, "5万Lumbi", date}));
    QVERIFY(list->rowTexts(2).isEmpty());
    for (QLabel *cell : list->myScrollView()->contentView()->findChildren<QLabel *>("boxCell0"))
        QCOMPARE(cell->textFormat(), Qt::PlainText);
    ScrollView *scroll = list->myScrollView();
    // Rows are 30 high with 30 of room under the last one: 2 × 30 + 30 = 90. Row 1's labels sit at
    // 30 × 1 + 5 = 35, in columns 100, 140 and 80 wide.
    QCOMPARE(scroll->contentSize(), QSizeF(320, 90));
    QCOMPARE(framesOf(scroll->contentView(), "boxCell1"),
             QList<QRectF>({{0, 35, 100, 20}, {100, 35, 140, 20}, {240, 35, 80, 20}}));
    // There is one horizontal line under each row, at 30 and 60. Then come four vertical lines at
    // 0, 100, 240 and 319, each as tall as the rows: 2 × 30 = 60.
    QCOMPARE(framesOf(scroll->contentView(), "gridLine"),
             QList<QRectF>(
                 {{0, 30, 320, 1}, {0, 60, 320, 1}, {0, 0, 1, 60}, {100, 0, 1, 60}, {240, 0, 1, 60}, {319, 0, 1, 60}}));
    QVERIFY(SignedInWorld::alertTexts().isEmpty());

    // Coming back to the list fetches it again; the back button leads to the chests.
    QVERIFY(server.addChestDraw(other->id, "5百Lumbi"));
    // Reappearing sends a second request, and the newly added draw then tops three rows.
    UiTest::reappear(list);
    QTRY_COMPARE(m_world->sent(kChests).size(), 2);
    QVERIFY(Wait::untilNoneInFlight());
    QCOMPARE(list->allContentCount(), 3);
    QCOMPARE(list->rowTexts(0).value(1), "5百Lumbi");
    // After the back tap, finishTransition completes the pop so that the chests are on top again.
    QVERIFY(UiTest::tap(list->backButton()));
    m_world->tabStack(kEarnTab)->finishTransition();
    QVERIFY(qobject_cast<KorSurpriseBoxViewController *>(m_world->tabStack(kEarnTab)->topViewController()));
}

void TestBoxRank::emptyAndErrorReplies_data()
{
    // Each row gives the body the second fetch returns and the alert texts expected, each written
    // as "title | message". A session error has a fixed message, any other error is shown as sent,
    // and an object that is not an error shows nothing.
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QStringList>("alerts");
    QTest::newRow("none") << QByteArray("[]") << QStringList();
    QTest::newRow("lost session") << QByteArray(R"({"error":"session_error"})")
                                  << QStringList{"提示 | 身份验证失败，请退出重新登录"};
    QTest::newRow("another error") << QByteArray(R"({"error":"服务器忙"})") << QStringList{"提示 | 服务器忙"};
    QTest::newRow("an object") << QByteArray(R"({"list":[{"nickname":"a"}]})") << QStringList();
}

// The first fetch is real and gives one row. Only the refetch on reappearing gets the scripted
// body, and every case must leave the list empty.
void TestBoxRank::emptyAndErrorReplies()
{
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, alerts);
    QVERIFY(start());
    QVERIFY(m_world->sandbox().server().addChestDraw(m_world->user().id, "5千Lumbi"));
    KorBoxRankViewController *list = open();
    QVERIFY(list);
    QCOMPARE(list->allContentCount(), 1);

    m_world->sandbox().script(kChests, ScriptedReply::json(reply));
    UiTest::reappear(list);
    QTRY_COMPARE(m_world->sent(kChests).size(), 2);
    QVERIFY(Wait::untilNoneInFlight());
    QCOMPARE(SignedInWorld::alertTexts(), alerts);
    QCOMPARE(list->allContentCount(), 0);
    ScrollView *scroll = list->myScrollView();
    // With no rows there is 0 × 30 + 30 = 30 of content and no horizontal lines. The four vertical
    // lines have zero height and are the content's only children.
    QCOMPARE(scroll->contentSize(), QSizeF(320, 30));
    QCOMPARE(framesOf(scroll->contentView(), "gridLine"),
             QList<QRectF>({{0, 0, 1, 0}, {100, 0, 1, 0}, {240, 0, 1, 0}, {319, 0, 1, 0}}));
    QCOMPARE(scroll->contentView()->findChildren<QWidget *>().size(), 4);
    // Even the session error sends no login request here.
    QVERIFY(m_world->sent("users/ios/login").isEmpty());
}

void TestBoxRank::layoutOnEachSystem_data()
{
    QTest::addColumn<Device::Model>("model");
    QTest::addColumn<QString>("system");
    QTest::addColumn<qreal>("barTop");
    QTest::addColumn<qreal>("listHeight"); // the designed screen height - 104, or what shows above the tab bar
    // On 7.x the bar sits at 20, so the list starts at 20 + 44 + 30 = 94 and ends 50 above the
    // bottom: 568 − 50 − 94 = 424. On 6.x it starts at 74 and ends 70 above the bottom: 568 − 70 −
    // 74 = 424 as well.
    QTest::newRow("4-inch, 7.1") << Device::Model::IPhone5 << "7.1" << 20.0 << 568.0 - 50 - 94;
    QTest::newRow("4-inch, 6.1") << Device::Model::IPhone5 << "6.1" << 0.0 << 568.0 - 70 - 74;
    QTest::newRow("3.5-inch, 7.1") << Device::Model::IPhone4 << "7.1" << 20.0 << 480.0 - 50 - 94;
    QTest::newRow("3.5-inch, 6.1") << Device::Model::IPhone4 << "6.1" << 0.0 << 480.0 - 70 - 74;
}

void TestBoxRank::layoutOnEachSystem()
{
    QFETCH(Device::Model, model);
    QFETCH(QString, system);
    QFETCH(qreal, barTop);
    QFETCH(qreal, listHeight);
    QVERIFY(start(model, system));
    // Thirty rows overflow each listed screen, so the list scrolls: 30 × 30 + 30 = 930 of content.
    // That gives, for example, 930 − 424 = 506 of maximum offset on the 4-inch phone.
    for (int i = 0; i < 30; ++i)
        QVERIFY(m_world->sandbox().server().addChestDraw(m_world->user().id, "5千Lumbi"));
    KorBoxRankViewController *list = open();
    QVERIFY(list);
    QVERIFY(!UiTest::screenshot(m_world->window(), "box_rank_" + QString(QTest::currentDataTag())).isEmpty());

    // The list lies right under the bar: at 0 below it on 6.x, at 64 on 7.x.
    const qreal top = barTop + 44;
    QCOMPARE(Frame::of(list->navigationBar()), QRectF(0, barTop, 320, 44));
    QCOMPARE(list->titleView()->text(), "宝箱领取排行");
    QCOMPARE(list->titleView()->font().pixelSize(), 22);
    QCOMPARE(Frame::of(list->backButton()), QRectF(8, 11, 50, 22));
    QCOMPARE(Frame::of(list->horizontalView1()), QRectF(1, top, 318, 30));
    QCOMPARE(framesOf(list->horizontalView1(), "columnTitle"),
             QList<QRectF>({{0, 5, 100, 20}, {100, 5, 140, 20}, {240, 5, 80, 20}}));
    // The header sits at x = 1, so its lines at −1, 99, 239 and 318 line up with the list's lines
    // at 0, 100, 240 and 319.
    QCOMPARE(framesOf(list->horizontalView1(), "gridLine"),
             QList<QRectF>({{-1, 0, 1, 30}, {99, 0, 1, 30}, {239, 0, 1, 30}, {318, 0, 1, 30}}));
    QCOMPARE(Frame::of(list->contentView()), QRectF(0, top + 30, 320, listHeight));
    QCOMPARE(Frame::of(list->myScrollView()), QRectF(0, 0, 320, listHeight));
    QVERIFY(list->contentView()->geometry().bottom() < list->view()->height());
    // Every label must fit its text, and a failure names the text.
    for (KorUILabel *label : list->view()->findChildren<KorUILabel *>())
        QVERIFY2(!label->visibleLines().truncated, qPrintable(label->text()));
    // the 30th row scrolls into view
    QCOMPARE(list->myScrollView()->maximumOffset().y(), 930 - listHeight);
}

void TestBoxRank::unparsableListLogsInOnce()
{
    QVERIFY(start());
    // Every reply to the list is HTML, refetches included.
    m_world->sandbox().script(kChests, ScriptedReply::raw("<html>502</html>").always());
    KorBoxRankViewController *list = open();
    QVERIFY(list);
    QTRY_VERIFY(!SignedInWorld::alertTexts().isEmpty());
    QVERIFY(Wait::untilNoneInFlight());
    QVERIFY(SignedInWorld::takeAlert("提示", "身份验证失败，请退出重新登录"));
    QVERIFY(SignedInWorld::alertTexts().isEmpty());
    // One login and one refetch after it, then no more. The unparsable reply is taken as a lost
    // session, and the repeated failure is not retried again.
    QCOMPARE(m_world->sent("users/ios/login").size(), 1);
    QCOMPARE(m_world->sent(kChests).size(), 2);
}

QTEST_MAIN(TestBoxRank)
#include "tst_boxrank.moc"
