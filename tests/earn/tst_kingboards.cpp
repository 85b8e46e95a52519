// The task-king and spread-king boards: rows, own figure and rank, the scratch card and the
// re-fetch when it closes, and the bounded re-login.
#include "DailySteps.h"
#include "SignedInTest.h"

#include "earn/KorMissionKingViewController.h"
#include "earn/KorSpreadKingViewController.h"
#include "platform/PlaceholderViewController.h"
#include "ui/MyTabBarViewController.h"

#include <QJsonArray>
#include <QJsonDocument>

using Sandbox::ScriptedReply;

namespace {
const QString kTasks = "public/day_user_tasks";
const QString kSpread = "public/day_user_spread";
// script() replaces every occurrence of this in a reply before the sandbox serves it.
const QString kMe = "%ME%"; // the signed-in user's id in a scripted reply

// The class a presented screen stands for, placeholder or built.
QString screenName(ViewController *screen)
{
    // A placeholder reports the class it was created for, since its own metaObject would only name
    // PlaceholderViewController.
    if (auto *placeholder = qobject_cast<PlaceholderViewController *>(screen))
        return placeholder->className();
    // A null screen yields an empty name, so QTRY_COMPARE keeps polling instead of crashing.
    return screen ? QString::fromLatin1(screen->metaObject()->className()) : QString();
}
} // namespace

class TestKingBoards : public SignedInTest
{
    Q_OBJECT
private slots:
    void rowsAndRank_data();
    void rowsAndRank();
    void boardFromTheDaysData();
    void spreadKingLooksForTheReloadedId();
    void refetchAfterTheScratchCard_data();
    void refetchAfterTheScratchCard();
    void unparsableRepliesLogInOnce_data();
    void unparsableRepliesLogInOnce();

private:
    KorKingBoardViewController *open(const QString &className, const QString &endpoint)
    {
        // Counts the requests sent before opening, so only a reply to a fetch made by this opening
        // counts.
        const qsizetype before = m_world->sent(endpoint).size();
        auto *screen = openDailyScreen<KorKingBoardViewController>(*m_world, className);
        // Returns null when no reply followed the opening, so QVERIFY(board) also proves the first
        // fetch was answered.
        if (screen && !m_world->answeredAfter(endpoint, before))
            return nullptr;
        return screen;
    }
    void script(const QString &endpoint, QByteArray reply)
    {
        // As an example, "id":%ME% becomes a bare number, "id":"%ME%" becomes a string, and
        // "1%ME%" becomes an id that must not match the user's.
        m_world->sandbox().script(endpoint,
                                  ScriptedReply::json(reply.replace(kMe.toLatin1(), m_world->user().id.toLatin1())));
    }
};

void TestKingBoards::rowsAndRank_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("endpoint");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QString>("income");
    QTest::addColumn<QString>("rank");
    // The same fields come as numbers in some rows and as strings in others; the expected rows
    // show both as the same text, and the bold tags stay literal.
    const QByteArray three = R"({"mypoint":"1500","dayTop":[
        {"orderNum":1,"nickname":"<b>阿明</b>","point":1000000,"taskCount":12,"id":10},
        {"orderNum":"2","nickname":"小红","point":"2000","taskCount":3,"id":"11"},
        {"orderNum":3,"nickname":"我","point":1500,"taskCount":1,"id":%ME%}]})";
    QTest::newRow("task king: own id, a number, in the third row")
        << "KorMissionKingViewController" << kTasks << three
        << QList<QStringList>{{"1", "<b>阿明</b>", "1000000", "12"},
                              {"2", "小红", "2000", "3"},
                              {"3", "我", "1500", "1"}}
        << "1500"
        << "3";
    QTest::newRow("spread king: own id as text in the first row")
        << "KorSpreadKingViewController" << kSpread
        << QByteArray(R"({"mypoint":2,"dayTop":[{"orderNum":1,"nickname":"我","point":5,"spreadCount":2,"id":"%ME%"},
                                               {"orderNum":2,"nickname":"他","point":9,"spreadCount":1,"id":1}]})")
        << QList<QStringList>{{"1", "我", "5", "2"}, {"2", "他", "9", "1"}} << "2"
        << "1";
    // "1%ME%" only contains the user's id and is not equal to it, so the rank reads 无.
    QTest::newRow("not on the board")
        << "KorMissionKingViewController" << kTasks
        << QByteArray(
               R"({"mypoint":"0","dayTop":[{"orderNum":1,"nickname":"a","point":9,"taskCount":1,"id":"1%ME%"}]})")
        << QList<QStringList>{{"1", "a", "9", "1"}} << "0"
        << "无";
    // With no rows the rank label keeps its empty text instead of showing 无.
    QTest::newRow("an empty board keeps the rank")
        << "KorSpreadKingViewController" << kSpread << QByteArray(R"({"mypoint":"0","dayTop":[]})")
        << QList<QStringList>{} << "0"
        << "";
}

void TestKingBoards::rowsAndRank()
{
    QFETCH(QString, screen);
    QFETCH(QString, endpoint);
    QFETCH(QByteArray, reply);
    QFETCH(QList<QStringList>, rows);
    QFETCH(QString, income);
    QFETCH(QString, rank);
    script(endpoint, reply);
    auto *board = open(screen, endpoint);
    QVERIFY(board);
    QCOMPARE(board->allContentCount(), rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        QCOMPARE(board->rowTexts(i), rows[i]);
        QVERIFY(UiTest::find(board->myScrollView(), "boardCell" + QString::number(i))->isVisible());
    }
    // A row index past the end gives an empty list rather than failing.
    QVERIFY(board->rowTexts(int(rows.size())).isEmpty());
    // Width 310 and 30 per row plus 50: three rows give 140, an empty board 50.
    QCOMPARE(board->myScrollView()->contentSize(), QSizeF(310, 30 * rows.size() + 50));
    QCOMPARE(board->income()->text(), income);
    QCOMPARE(board->rank()->text(), rank);
    // server texts are shown as they are, never as markup
    QCOMPARE(board->income()->textFormat(), Qt::PlainText);
    // The first cell is looked up only when a row exists, since findChild would return null on an
    // empty board.
    if (!rows.isEmpty())
        QCOMPARE(board->myScrollView()
                     ->contentView()
                     ->findChild<QLabel *>("boardCell0", Qt::FindDirectChildrenOnly)
                     ->textFormat(),
                 Qt::PlainText);
    // One GET with no parameters, so the board is fetched without sending the user's id.
    const QString sent = m_world->sent(endpoint).at(0).method;
    QCOMPARE(sent, "GET");
    QVERIFY(m_world->sent(endpoint).at(0).parameters.isEmpty());
}

void TestKingBoards::boardFromTheDaysData()
{
    // No reply is scripted here; the sandbox builds the board from the credits made below.
    const auto other = m_world->sandbox().createUser("13800000077", "secret");
    QVERIFY(other);
    QVERIFY(m_world->sandbox().creditWall(other->id, 212, 900));
    QVERIFY(m_world->sandbox().creditWall(m_world->user().id, 212, 300));
    // The user's two credits add up to 300 + 200 = 500 with a count of 2, which ranks the user
    // below the other user's single 900.
    QVERIFY(m_world->sandbox().creditWall(m_world->user().id, 213, 200));
    auto *board = open("KorMissionKingViewController", kTasks);
    QVERIFY(board);
    QCOMPARE(board->allContentCount(), 2);
    QCOMPARE(board->rowTexts(0), QStringList({"1", other->nickname, "900", "1"}));
    QCOMPARE(board->rowTexts(1), QStringList({"2", m_world->user().nickname, "500", "2"}));
    QCOMPARE(board->income()->text(), "500");
    QCOMPARE(board->rank()->text(), "2");
}

void TestKingBoards::spreadKingLooksForTheReloadedId()
{
    script(kSpread, R"({"mypoint":0,"dayTop":[{"orderNum":1,"nickname":"x","point":1,"spreadCount":0,"id":"777"}]})");
    // The reply is scripted before the id is changed, so the board must read the stored id when it
    // opens; the only row then matches and the rank is 1.
    QVERIFY(storeUserFields(*m_world, {{"id", "777"}}));
    auto *board = open("KorSpreadKingViewController", kSpread);
    QVERIFY(board);
    QCOMPARE(board->myselfID(), "777");
    QCOMPARE(board->rank()->text(), "1");
}

void TestKingBoards::refetchAfterTheScratchCard_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("endpoint");
    QTest::newRow("task king") << "KorMissionKingViewController" << kTasks;
    QTest::newRow("spread king") << "KorSpreadKingViewController" << kSpread;
}

void TestKingBoards::refetchAfterTheScratchCard()
{
    QFETCH(QString, screen);
    QFETCH(QString, endpoint);
    // Each board reads its own count field, so the scripted rows use the key of the board being
    // tested.
    const QString field = endpoint == kTasks ? "taskCount" : "spreadCount";
    script(endpoint, QString(R"({"mypoint":1,"dayTop":[{"orderNum":1,"nickname":"a","point":1,"%1":1,"id":1},
                                                      {"orderNum":2,"nickname":"b","point":1,"%1":1,"id":2}]})")
                         .arg(field)
                         .toUtf8());
    auto *board = open(screen, endpoint);
    QVERIFY(board);
    QCOMPARE(board->allContentCount(), 2);
    // The second reply is scripted before the tap, so it is the one the re-fetch receives.
    script(endpoint, QString(R"({"mypoint":7,"dayTop":[{"orderNum":1,"nickname":"c","point":8,"%1":1,"id":3}]})")
                         .arg(field)
                         .toUtf8());

    QVERIFY(UiTest::tap(UiTest::find(board->view(), "scratchButton")));
    QTRY_COMPARE(screenName(UiTest::visibleScreen()), "KorGuaGuaLeViewController");
    // Opening the scratch card does not fetch the board again; only closing it does.
    QCOMPARE(m_world->sent(endpoint).size(), 1);

    UiTest::visibleScreen()->dismissViewController(false);
    QTRY_COMPARE(m_world->sent(endpoint).size(), 2);
    QVERIFY(Wait::untilNoneInFlight());
    // The two old rows are replaced and not kept, so the count drops to 1.
    QCOMPARE(board->allContentCount(), 1);
    QCOMPARE(board->rowTexts(0), QStringList({"1", "c", "8", "1"}));
    QVERIFY(board->rowTexts(1).isEmpty());
    QCOMPARE(board->income()->text(), "7");
}

void TestKingBoards::unparsableRepliesLogInOnce_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("endpoint");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("logins");
    QTest::addColumn<int>("fetches");
    // An error page or a cut-off reply leads to one login and one repeat fetch; a session_error
    // leads to the alert alone, with no login and no repeat.
    QTest::newRow("task king, an error page every time")
        << "KorMissionKingViewController" << kTasks << QByteArray("<html>502</html>") << 1 << 2;
    QTest::newRow("spread king, a cut-off reply every time")
        << "KorSpreadKingViewController" << kSpread << QByteArray(R"({"dayTop":[)") << 1 << 2;

    QTest::newRow("lost session: the alert, no login")
        << "KorMissionKingViewController" << kTasks << QByteArray(R"({"error":"session_error"})") << 0 << 1;
}

void TestKingBoards::unparsableRepliesLogInOnce()
{
    QFETCH(QString, screen);
    QFETCH(QString, endpoint);
    QFETCH(QByteArray, reply);
    QFETCH(int, logins);
    QFETCH(int, fetches);
    // always() serves the same reply to every request, the repeat after the login included, so the
    // repeat fails too.
    m_world->sandbox().script(endpoint, ScriptedReply::raw(reply).always());
    auto *board = openDailyScreen<KorKingBoardViewController>(*m_world, screen);
    QVERIFY(board);
    QTRY_VERIFY(!SignedInWorld::alertTexts().isEmpty());
    QVERIFY(Wait::untilNoneInFlight());
    QVERIFY(SignedInWorld::takeAlert("提示", "身份验证失败，请退出重新登录"));
    QVERIFY(Wait::untilNoneInFlight());
    // After the alert is taken and the requests settle, no second alert appears, so the failed
    // repeat does not alert again.
    QVERIFY(SignedInWorld::alertTexts().isEmpty());
    QCOMPARE(m_world->sent("users/ios/login").size(), logins);
    QCOMPARE(m_world->sent(endpoint).size(), fetches);

    // a new appearance may log in once more
    if (logins > 0) {
        UiTest::reappear(board);
        QTRY_VERIFY(!SignedInWorld::alertTexts().isEmpty());
        QVERIFY(Wait::untilNoneInFlight());
        // The counts add up across appearances: the second appearance causes one more login and
        // two more fetches, so the limit holds per appearance.
        QCOMPARE(m_world->sent("users/ios/login").size(), 2);
        QCOMPARE(m_world->sent(endpoint).size(), 4);
    }
}

QTEST_MAIN(TestKingBoards)
#include "tst_kingboards.moc"
