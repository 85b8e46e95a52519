// The shake winners list: the rows of the reply, drawn into the scroll view, and the replies
// a list should not be: an error, something else than an array, a page, HTML in a nickname.
#include "InFlight.h"
#include "SignedInTest.h"
#include "UiTest.h"

#include "games/KorYaoYiYaoRankViewController.h"
#include "net/HttpUtil.h"
#include "platform/Alert.h"
#include "platform/Frame.h"
#include "platform/NavigationController.h"
#include "platform/ScreenFactory.h"
#include "store/KorConfigDeviceInfo.h"
#include "ui/KorUILabel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>
#include <cmath>

using Sandbox::ScriptedReply;

namespace {
// Index of the tab whose navigation stack hosts every screen here; afterStart shows it before each
// test so that open() can push onto that stack.
constexpr int kHomeTab = 0;
// Path of the winners fetch; the sandbox scripts its replies by this path and sent() returns the
// requests recorded under it.
const QString kWinners = QStringLiteral("public/yaoyiyaoTop50");
// Login path, checked to tell whether a reply made the app sign in again.
const QString kLogin = QStringLiteral("users/ios/login");

// Builds a compact JSON array of n winners with nicknames 用户0 to 用户{n-1} and the same prize and
// date; rows(2) gives two objects named 用户0 and 用户1, and rows(0) gives "[]".
QByteArray rows(int n)
{
    QJsonArray list;
    for (int i = 0; i < n; ++i)
        list.append(QJsonObject{
            {"nickname", QString("用户%1").arg(i)}, {"task_name", "五等奖500Lumbi"}, {"date", "2026-12-12 10:00"}});
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}
} // namespace

class TestShakeWinners : public SignedInTest
{
    Q_OBJECT
protected:
    void afterStart() override { QVERIFY(m_world->showTab(kHomeTab)); }

private slots:
    void rowsOfTheReply_data();
    void rowsOfTheReply();
    void repliesThatAreNoList_data();
    void repliesThatAreNoList();
    void unparsableReplyLogsInAgainOnce();
    void everyAppearanceFetchesAgain();
    void winnersOfTheServersDraws();

private:
    // Pushes a new rank screen without animation, then waits until no request is in flight so its
    // first fetch has been answered; it returns null if the visible screen is not that controller
    // or the wait fails, and each caller turns that into a QVERIFY failure.
    KorYaoYiYaoRankViewController *open()
    {
        m_world->tabStack(kHomeTab)->pushViewController(ScreenFactory::create("KorYaoYiYaoRankViewController"), false);
        auto *screen = qobject_cast<KorYaoYiYaoRankViewController *>(m_world->visibleScreen());
        if (!screen || !Wait::untilNoneInFlight())
            return nullptr;
        return screen;
    }
    // Keeps only the KorUILabel widgets found by that name under the scroll view's content view;
    // other widget types with the name are skipped.
    static QList<KorUILabel *> labels(KorYaoYiYaoRankViewController *screen, const QString &column)
    {
        QList<KorUILabel *> found;
        for (QWidget *w : UiTest::findAll(screen->myScrollView()->contentView(), column))
            if (auto *label = qobject_cast<KorUILabel *>(w))
                found.append(label);
        return found;
    }
};

// Each row gives the scripted reply, the rows expected and the first nickname, first prize and
// last nickname; the texts of the empty row are never read, because the test returns once count is
// 0.
void TestShakeWinners::rowsOfTheReply_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("firstNickname");
    QTest::addColumn<QString>("firstPrize");
    QTest::addColumn<QString>("lastNickname");
    QTest::newRow("empty") << QByteArray("[]") << 0 << ""
                           << ""
                           << "";
    QTest::newRow("fifty") << rows(50) << 50 << "用户0"
                           << "五等奖500Lumbi"
                           << "用户49";
    // Markup in a nickname must come back as the same characters, a numeric task_name as its
    // decimal text, and a null date must not stop the row.
    QTest::newRow("HTML in a nickname, a number for a prize")
        << QByteArray(R"([{"nickname":"<b>我</b><img src=x>","task_name":500,"date":null}])") << 1
        << "<b>我</b><img src=x>"
        << "500"
        << "<b>我</b><img src=x>";
}

void TestShakeWinners::rowsOfTheReply()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, count);
    QFETCH(QString, firstNickname);
    QFETCH(QString, firstPrize);
    QFETCH(QString, lastNickname);
    // Scripted before open() because the screen fetches as soon as it is shown.
    m_world->sandbox().script(kWinners, ScriptedReply::json(reply));
    auto *screen = open();
    QVERIFY(screen);
    QTRY_COMPARE(screen->allContentCount(), count);

    const Sandbox::RecordedRequest sent = m_world->sent(kWinners).first();
    QCOMPARE(sent.method, "GET");
    // The fetch carries a token and nothing else, and the token is 64 characters long.
    QCOMPARE(sent.paramNames(), QStringList{"token"});
    QCOMPARE(sent.param("token")->size(), 64);

    // Content is 320 wide and 30 tall per row plus 30: 1530 for fifty rows, 30 for none.
    QCOMPARE(screen->myScrollView()->contentSize(), QSizeF(320, count * 30 + 30));
    // The rows in view are built (and a margin, but not every row of a long list).
    ScrollView *scroll = screen->myScrollView();
    const QList<KorUILabel *> nicknames = labels(screen, "nickname");
    // At least the rows that fill the viewport, its height over 30 rounded up and capped at count,
    // must be built, and never more than count, so a long list may build only part of its rows.
    QVERIFY(nicknames.size() >= std::min(count, int(std::ceil(scroll->height() / 30))));
    QVERIFY(nicknames.size() <= count);
    QCOMPARE(labels(screen, "task_name").size(), nicknames.size());
    QCOMPARE(labels(screen, "date").size(), nicknames.size());
    // Four column lines, each as tall as all the rows (count * 30), so zero tall for an empty
    // list.
    const QList<QWidget *> columns = UiTest::findAll(screen->myScrollView()->contentView(), "columnLine");
    QCOMPARE(columns.size(), 4);
    for (QWidget *line : columns)
        QCOMPARE(Frame::of(line).height(), count * 30.0);
    if (count == 0)
        return;
    QCOMPARE(nicknames.first()->text(), firstNickname);
    // Plain text format is what keeps the markup in a nickname shown as characters instead of
    // rendered.
    QCOMPARE(nicknames.first()->textFormat(), Qt::PlainText);
    QCOMPARE(labels(screen, "task_name").first()->text(), firstPrize);
    // The last row, scrolled into view.
    scroll->setContentOffset(scroll->maximumOffset());
    // Returns the label of the column with the greatest y, the lowest row built, so the test does
    // not rely on the order findAll returns.
    const auto lowest = [&](const QString &column) {
        KorUILabel *last = nullptr;
        for (KorUILabel *label : labels(screen, column))
            if (!last || Frame::of(label).y() > Frame::of(last).y())
                last = label;
        return last;
    };
    // Row i sits at y = i * 30 + 5, so the last row, i = count - 1, is at count * 30 - 25: 1475
    // for fifty rows.
    QCOMPARE(Frame::of(lowest("nickname")), QRectF(0, count * 30 - 25, 100, 20));
    QCOMPARE(lowest("nickname")->text(), lastNickname);
    QCOMPARE(Frame::of(lowest("date")), QRectF(240, count * 30 - 25, 80, 20));
}

void TestShakeWinners::repliesThatAreNoList_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QStringList>("alerts");
    // An error object shows its error under the title 提示, session_error shows a fixed message in
    // place of the code, and an object without an error shows no alert.
    QTest::newRow("error object") << QByteArray(R"({"error":"token_error"})") << QStringList{"提示 | token_error"};
    QTest::newRow("session error") << QByteArray(R"({"error":"session_error"})")
                                   << QStringList{"提示 | 身份验证失败，请退出重新登录"};
    QTest::newRow("an object") << QByteArray(R"({"nickname":"x"})") << QStringList{};
}

void TestShakeWinners::repliesThatAreNoList()
{
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, alerts);
    m_world->sandbox().script(kWinners, ScriptedReply::json(reply));
    auto *screen = open();
    QVERIFY(screen);
    QTRY_COMPARE(SignedInWorld::alertTexts(), alerts);
    QCOMPARE(screen->allContentCount(), 0);
    QVERIFY(labels(screen, "nickname").isEmpty());
    // None of these replies makes the app log in again.
    QVERIFY(m_world->sent(kLogin).isEmpty());
}

void TestShakeWinners::unparsableReplyLogsInAgainOnce()
{
    // Two non-JSON replies: the first makes the app log in and fetch again, and the second ends in
    // the session alert.
    m_world->sandbox().script(kWinners, ScriptedReply::raw("<html>busy</html>").repeated(2));
    auto *screen = open();
    QVERIFY(screen);
    // logged in, fetched again, and the same again: the session alert, no third request
    QTRY_COMPARE(SignedInWorld::alertTexts(), QStringList{"提示 | 身份验证失败，请退出重新登录"});
    QCOMPARE(m_world->sent(kLogin).size(), 1);
    QCOMPARE(m_world->sent(kWinners).size(), 2);
    QCOMPARE(screen->allContentCount(), 0);
}

void TestShakeWinners::everyAppearanceFetchesAgain()
{
    m_world->sandbox().script(kWinners, ScriptedReply::json(rows(3)));
    auto *screen = open();
    QVERIFY(screen);
    QTRY_COMPARE(screen->allContentCount(), 3);
    // Rescripted before the screen appears again; the second reply replaces the list instead of
    // adding to it, leaving two labels and two row lines.
    m_world->sandbox().script(kWinners, ScriptedReply::json(rows(2)));
    UiTest::reappear(screen);
    QTRY_COMPARE(m_world->sent(kWinners).size(), 2);
    QTRY_COMPARE(screen->allContentCount(), 2);
    QCOMPARE(labels(screen, "nickname").size(), 2);
    QCOMPARE(UiTest::findAll(screen->myScrollView()->contentView(), "rowLine").size(), 2);
}

void TestShakeWinners::winnersOfTheServersDraws()
{
    // A shake on this screen reports a draw to the server through finish_user_task_yaoyiyao, and
    // the winners list fetched afterwards has exactly one row, the signed-in user's.
    auto *free = ScreenFactory::create("KorFreeHaveAShakeViewController");
    m_world->tabStack(kHomeTab)->pushViewController(free, false);
    QVERIFY(ViewController::sendMotionBegan(ViewController::MotionSubtype::Shake));
    QTRY_COMPARE(m_world->sent("finish_user_task_yaoyiyao").size(), 1);
    // Waits for the report's reply so that the draw is recorded before the list is fetched.
    QVERIFY(Wait::untilNoneInFlight());

    auto *screen = open();
    QVERIFY(screen);
    QTRY_COMPARE(screen->allContentCount(), 1);
    QCOMPARE(labels(screen, "nickname").first()->text(), m_world->user().nickname);
    QVERIFY(labels(screen, "task_name").first()->text().endsWith("Lumbi"));
}

QTEST_MAIN(TestShakeWinners)
#include "tst_shakewinners.moc"
