// The five web games on the recording web view: the address each opens for a member and for a
// visitor, the points bridge and who may use it, the way back and the way to the root.
#include "RecordingWebView.h"
#include "SignedInWorld.h"
#include "UiTest.h"

#include "games/KorCaiQuanViewController.h"
#include "games/KorGuaGuaLeViewController.h"
#include "games/KorGuessForRewordViewController.h"
#include "games/KorLittleChickenViewController.h"
#include "games/KorStudentInteractViewController.h"
#include "platform/NotificationCenter.h"
#include "platform/ScreenFactory.h"
#include "store/DataUtil.h"
#include "store/KorBusinessContext.h"
#include "ui/MyTabBarViewController.h"
#include "ui/widgets/KorTopSlideViewController.h"

#include <QLabel>
#include <QUrlQuery>
#include <QtTest>

using Account = SignedInWorld::Account;
using Query = QList<QPair<QString, QString>>;

namespace {
// Reaches the pages whole only when every query value is encoded.
const QString kNickname = QStringLiteral("小明&type=0#a?b=c");
// This is the address a page navigates to in order to book points; the fragment carries the
// amount, as in "#500".
const QString kBridge = QStringLiteral("gap://XXXClass.XXXmethod");

// Placeholders in the expected queries, filled from the user and the screen.
const QString kSso = QStringLiteral("$sso");
const QString kId = QStringLiteral("$id");
const QString kNick = QStringLiteral("$nick");
// In pageAddresses, kPoints becomes "1200", the available points that startAs writes into the
// record.
const QString kPoints = QStringLiteral("$points");
} // namespace

// Each test builds its own signed-in world through startAs and presents screens over its tabs.
// cleanup drops that world, so no record, session or view carries over from one test to the next.
class TestWebGames : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { m_world.reset(); }

    void pageAddresses_data();
    void pageAddresses();
    void chatBotHasNoBridge();
    void bridgeBooks_data();
    void bridgeBooks();
    void bridgeRefuses_data();
    void bridgeRefuses();
    void bridgeBooksOncePerPageLoad();
    void plazaGoesBackThenCloses();
    void otherGamesCloseAtOnce();
    void backToRootNotification_data();
    void backToRootNotification();

private:
    // startAs returns false when the world fails to start or the edited record fails to save.
    // RecordingWebView is installed before any screen is presented, so RecordingWebView::last()
    // later finds the view the screen made.
    bool startAs(Account account)
    {
        m_world = std::make_unique<SignedInWorld>(account);
        if (!m_world->start())
            return false;
        RecordingWebView::install();
        // The record in memory and on disk both carry the awkward nickname.
        auto &context = KorBusinessContext::sharedInstance();
        QJsonObject &user = context.loadUserDic();
        user.insert(QStringLiteral("nickname"), kNickname);
        // 1200 is the base of every booking sum below; for example, 1200 + 500 gives the 1700
        // checked after the first quiz booking.
        user.insert(QStringLiteral("available_points_count"), 1200);
        return context.saveUserDic();
    }
    ViewController *present(const QString &className)
    {
        ViewController *screen = ScreenFactory::create(className);
        m_world->tabs()->presentViewController(screen, false);
        return screen;
    }
    // The sandbox's own origin; the tests compare page addresses against it, scheme and port
    // included.
    QString site() const { return "http://127.0.0.1:" + QString::number(m_world->sandbox().port()); }

    std::unique_ptr<SignedInWorld> m_world;
};

// query is an ordered list of pairs, checked in order against the decoded query items. The visitor
// scratch-card row therefore fails if "type" does not come before "userId".
void TestWebGames::pageAddresses_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<int>("account");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("path");
    QTest::addColumn<Query>("query");

    const QString quiz = "/KorvexLumeno/api/sso/quiz/list";
    const QString scratch = "/KorvexLumeno/api/sso/userScratch/index";
    const QString plaza = "/KorvexLumeno/api/article/index";
    const QString cq = "/KorvexLumeno/viewJsp/to";
    const Query plazaQuery{
        {"sso", kSso}, {"userId", kId}, {"nickname", kNick}, {"totalCount", "-1"}, {"currentPage", "1"}};
    const Query cqQuery{{"jsp", "api/ios_cq"}, {"userId", kId}, {"nickname", kNick}, {"point", kPoints}};
    const int member = int(Account::Member);
    const int visitor = int(Account::Visitor);

    QTest::newRow("quiz, member") << "KorGuessForRewordViewController" << member << "Lumeno有奖竞猜" << quiz
                                  << Query{{"sso", kSso}, {"userId", kId}};
    QTest::newRow("quiz, visitor") << "KorGuessForRewordViewController" << visitor << "Lumeno有奖竞猜" << quiz
                                   << Query{{"sso", kSso}, {"userId", kId}, {"type", "1"}};
    QTest::newRow("scratch card, member")
        << "KorGuaGuaLeViewController" << member << "Lumeno刮刮乐" << scratch << Query{{"sso", kSso}, {"userId", kId}};
    QTest::newRow("scratch card, visitor: type before the id")
        << "KorGuaGuaLeViewController" << visitor << "Lumeno刮刮乐" << scratch
        << Query{{"sso", kSso}, {"type", "1"}, {"userId", kId}};
    QTest::newRow("plaza, member") << "KorStudentInteractViewController" << member << "学生互动广场" << plaza
                                   << plazaQuery;
    QTest::newRow("plaza, visitor") << "KorStudentInteractViewController" << visitor << "学生互动广场" << plaza
                                    << plazaQuery + Query{{"type", "1"}};
    // For a member, rock-paper-scissors appends "sso" and "type" 0 after the common pairs. The
    // visitor row below sends type 1 and no "sso" at all.
    QTest::newRow("rock-paper-scissors, member")
        << "KorCaiQuanViewController" << member << "Lumeno猜拳" << cq << cqQuery + Query{{"sso", kSso}, {"type", "0"}};
    QTest::newRow("rock-paper-scissors, visitor: no sign-on string")
        << "KorCaiQuanViewController" << visitor << "Lumeno猜拳" << cq << cqQuery + Query{{"type", "1"}};
}

void TestWebGames::pageAddresses()
{
    QFETCH(QString, screen);
    QFETCH(int, account);
    QFETCH(QString, title);
    QFETCH(QString, path);
    QFETCH(Query, query);
    QVERIFY(startAs(Account(account)));
    auto *game = qobject_cast<WebGameScreen *>(present(screen));
    QVERIFY(game && game->view());
    QCOMPARE(UiTest::find<QLabel>(game->view(), "topBarTitle")->text(), title);
    RecordingWebView *web = RecordingWebView::last();
    QVERIFY(web);
    QCOMPARE(web->loads().size(), 1);
    const QUrl url = web->loads().first();

    // A sign-on string made now, for the stored user, from its password digest.
    const UserRecord user = UserRecord::reloaded();
    // Only the rock-paper-scissors screen opened by a visitor goes without a sign-on string; every
    // other row expects one.
    const bool sendsSso = !(screen == "KorCaiQuanViewController" && user.isVisitor());
    QCOMPARE(game->ssoStr().isEmpty(), !sendsSso);
    if (sendsSso)
        QVERIFY(game->ssoStr().startsWith(user.password() + QString::number(user.id().size())));
    // Binding by reference rewrites the fetched copy of query in place, turning each placeholder
    // into the value the page should get.
    for (auto &[key, value] : query) {
        value.replace(kSso, game->ssoStr());
        value.replace(kId, m_world->user().id);
        value.replace(kNick, kNickname);
        value.replace(kPoints, "1200");
    }
    QCOMPARE(url.scheme() + "://" + url.authority(), site());
    QCOMPARE(url.path(), path);
    // Before it loads, the page gets the session the application signed in with, for the
    // pages below the server root.
    const auto session = DataUtil::readString("session_id");
    QVERIFY(session && !session->isEmpty());
    QCOMPARE(web->cookies().size(), 1);
    QCOMPARE(web->cookies().first().scope, QUrl(site() + "/KorvexLumeno"));
    QCOMPARE(web->cookies().first().cookies, WebView::Cookies({{"JSESSIONID", session->toLatin1()}}));
    // loadsBefore of 0 means the cookie was set before the view's first load, so the very first
    // request already carries the session.
    QCOMPARE(web->cookies().first().loadsBefore, 0);
    // The query is decoded fully before comparing, so the nickname must come back whole, with its
    // "&", "=", "#" and "?" intact.
    QCOMPARE(QUrlQuery(url).queryItems(QUrl::FullyDecoded), query);
    QVERIFY(!url.hasFragment());
    // Chinese travels as UTF-8 escapes.
    if (query.contains({"nickname", kNickname}))
        QVERIFY(url.toEncoded().contains("nickname=%E5%B0%8F%E6%98%8E%26type%3D0%23a%3Fb%3Dc&"));
}

// The chat bot loads only the /WebLumenoApp/ root. The view refuses a bridge address there, just
// as on the game screens, but the record stays untouched.
void TestWebGames::chatBotHasNoBridge()
{
    QVERIFY(startAs(Account::Member));
    auto *game = qobject_cast<WebGameScreen *>(present("KorLittleChickenViewController"));
    QVERIFY(game && game->view());
    QCOMPARE(UiTest::find<QLabel>(game->view(), "topBarTitle")->text(), "小黄鸡陪聊");
    RecordingWebView *web = RecordingWebView::last();
    QCOMPARE(web->loads(), QList<QUrl>{QUrl(site() + "/WebLumenoApp/")});
    const QJsonObject before = m_world->storedUser();
    QVERIFY(!web->follow(QUrl(kBridge + "#500")));
    QCOMPARE(m_world->storedUser(), before);
}

// available is the whole amount added to the 1200 available points, and points is the amount added
// to the 5300 points_count. For example, 12.5 gives "1212" and "5312.500000".
void TestWebGames::bridgeBooks_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("address");
    QTest::addColumn<qint64>("available");
    QTest::addColumn<double>("points");

    QTest::newRow("quiz: 500") << "KorGuessForRewordViewController" << kBridge + "#500" << qint64(500) << 500.0;
    QTest::newRow("scratch card: -1000") << "KorGuaGuaLeViewController" << kBridge + "#-1000" << qint64(-1000)
                                         << -1000.0;
    QTest::newRow("plaza: 12.5, whole points only where they are counted whole")
        << "KorStudentInteractViewController" << kBridge + "#12.5" << qint64(12) << 12.5;
    // With no fragment, available stays "1200", but points_count is still written back, now as the
    // string "5300.000000".
    QTest::newRow("rock-paper-scissors: no fragment books nothing but writes the record")
        << "KorCaiQuanViewController" << kBridge << qint64(0) << 0.0;
    QTest::newRow("host lower-cased by the engine") << "KorCaiQuanViewController"
                                                    << "gap://xxxclass.xxxmethod#30" << qint64(30) << 30.0;
    QTest::newRow("fragment without a number") << "KorCaiQuanViewController" << kBridge + "#abc" << qint64(0) << 0.0;
}

void TestWebGames::bridgeBooks()
{
    QFETCH(QString, screen);
    QFETCH(QString, address);
    QFETCH(qint64, available);
    QFETCH(double, points);
    QVERIFY(startAs(Account::Member));
    auto &context = KorBusinessContext::sharedInstance();
    QJsonObject &user = context.loadUserDic();
    // Both fields are seeded so the test can see which ones the bridge rewrites; tasks_count must
    // come out as 7.
    user.insert(QStringLiteral("points_count"), 5300);
    user.insert(QStringLiteral("tasks_count"), 7);
    QVERIFY(context.saveUserDic());
    QVERIFY(present(screen)->view());
    RecordingWebView *web = RecordingWebView::last();
    // The page only navigates once the view shows its first load.
    QTRY_COMPARE(web->url(), web->loads().value(0));

    // The page navigates; the view goes nowhere, the record follows.
    QVERIFY(!web->follow(QUrl(address)));
    const QJsonObject stored = m_world->storedUser();
    QCOMPARE(stored.value("available_points_count").toString(), QString::number(1200 + available));
    QCOMPARE(stored.value("points_count").toString(), QString::asprintf("%f", 5300 + points));
    QCOMPARE(stored.value("tasks_count").toInt(), 7);
    // The in-memory record must match what was stored on disk.
    QCOMPARE(context.userDic, stored);
    QCOMPARE(web->loads().size(), 1);
    // The sandbox received no request, so the bridge books locally, without calling the server.
    QCOMPARE(m_world->sandbox().requests().size(), 0); // the page settled with the server itself
}

// In page and initiator, "$port" becomes the sandbox's port and "$other" becomes that port + 1.
void TestWebGames::bridgeRefuses_data()
{
    QTest::addColumn<QString>("page");      // "": the game's own page
    QTest::addColumn<QString>("initiator"); // the document that navigates; "": the page itself
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("mainFrame");
    QTest::addColumn<int>("type");

    const int link = int(WebView::NavigationType::LinkClicked);
    const QString cq = "/KorvexLumeno/cq";
    QTest::newRow("from a foreign host") << "http://games.example.com" + cq << "" << kBridge + "#500" << true << link;
    QTest::newRow("from our host under another name")
        << "http://localhost:$port" + cq << "" << kBridge + "#500" << true << link;
    QTest::newRow("from our host on another port")
        << "http://127.0.0.1:$other" + cq << "" << kBridge + "#500" << true << link;
    QTest::newRow("from https on our host") << "https://127.0.0.1:$port" + cq << "" << kBridge + "#500" << true << link;
    QTest::newRow("from a frame") << ""
                                  << "" << kBridge + "#500" << false << link;
    QTest::newRow("our page, the top navigated by a framed foreign host")
        << ""
        << "http://games.example.com" << kBridge + "#1010" << true << link;
    QTest::newRow("our page, the top navigated by a frame of another port")
        << ""
        << "http://127.0.0.1:$other" << kBridge + "#1010" << true << link;
    QTest::newRow("our page, the top navigated by a frame of https on our host")
        << ""
        << "https://127.0.0.1:$port" << kBridge + "#1010" << true << link;
    QTest::newRow("our page, the top navigated by an opaque origin") << ""
                                                                     << "null" << kBridge + "#1010" << true << link;
    QTest::newRow("a redirect") << ""
                                << "" << kBridge + "#500" << true << int(WebView::NavigationType::Redirect);
    QTest::newRow("another bridge host") << ""
                                         << ""
                                         << "gap://Other.method#500" << true << link;
    QTest::newRow("another scheme") << ""
                                    << ""
                                    << "gop://XXXClass.XXXmethod#500" << true << link;
}

void TestWebGames::bridgeRefuses()
{
    QFETCH(QString, page);
    QFETCH(QString, initiator);
    QFETCH(QString, address);
    QFETCH(bool, mainFrame);
    QFETCH(int, type);
    QVERIFY(startAs(Account::Member));
    QVERIFY(present("KorCaiQuanViewController")->view());
    RecordingWebView *web = RecordingWebView::last();
    const quint16 port = m_world->sandbox().port();
    for (QString *text : {&page, &initiator})
        text->replace("$port", QString::number(port)).replace("$other", QString::number(port + 1));
    // When a row names a page, the view first navigates there, so the bridge address comes from
    // that document rather than the game's own.
    if (!page.isEmpty())
        QVERIFY(web->follow(QUrl(page)));
    const QJsonObject stored = m_world->storedUser();
    QVERIFY(!stored.isEmpty());

    // Every row's navigation must be refused and must leave the stored record exactly as it was.
    QVERIFY(!web->follow(QUrl(address), WebView::NavigationType(type), mainFrame, QUrl(initiator)));
    QCOMPARE(m_world->storedUser(), stored);
    QCOMPARE(m_world->storedAvailable(), 1200);
}

// The quiz books 500 for 1700 and refuses the same amount twice more, the second time with a
// lower-cased host and a "/". It books 20 for 1720, then after the reload books 500 again for
// 2220. In all, points_count rises by 500 + 20 + 500 = 1020.
void TestWebGames::bridgeBooksOncePerPageLoad()
{
    QVERIFY(startAs(Account::Member));
    QVERIFY(present("KorGuessForRewordViewController")->view());
    RecordingWebView *web = RecordingWebView::last();
    const QUrl page = web->loads().value(0);
    const double points = m_world->storedUser().value("points_count").toVariant().toDouble();

    QVERIFY(!web->follow(QUrl(kBridge + "#500")));
    QCOMPARE(m_world->storedAvailable(), 1700);
    // The same address again from the same document, however written, books nothing.
    QVERIFY(!web->follow(QUrl(kBridge + "#500")));
    QVERIFY(!web->follow(QUrl("gap://xxxclass.xxxmethod/#500")));
    QCOMPARE(m_world->storedAvailable(), 1700);
    QVERIFY(!web->follow(QUrl(kBridge + "#20")));
    QCOMPARE(m_world->storedAvailable(), 1720);

    // The page loaded again is a new document.
    QVERIFY(web->follow(page));
    QVERIFY(!web->follow(QUrl(kBridge + "#500")));
    QCOMPARE(m_world->storedAvailable(), 2220);
    QCOMPARE(m_world->storedUser().value("points_count").toString(), QString::asprintf("%f", points + 1020));
}

// The plaza walks two pages deep. Its back button steps back through that history one page at a
// time, and only a tap on the first page closes the screen.
void TestWebGames::plazaGoesBackThenCloses()
{
    QVERIFY(startAs(Account::Member));
    auto *plaza = present("KorStudentInteractViewController");
    RecordingWebView *web = RecordingWebView::last();
    const QUrl first = web->loads().value(0);
    const QList<QUrl> walked{first, QUrl(site() + "/KorvexLumeno/api/article/index?currentPage=2"),
                             QUrl(site() + "/KorvexLumeno/api/article/detail?id=3")};
    QVERIFY(web->follow(walked.at(1)));
    QVERIFY(web->follow(walked.at(2)));
    QPointer<ViewController> open(plaza);
    QWidget *back = UiTest::find(plaza->view(), "backButton");
    // With i at 2 and then 1, each tap leaves the view on walked[1] and then walked[0], with the
    // screen still presented.
    for (int i = 2; i > 0; --i) {
        QVERIFY(UiTest::tap(back));
        QVERIFY(open && open->presentingViewController());
        QCOMPARE(web->url(), walked.at(i - 1));
    }
    QVERIFY(UiTest::tap(back));
    // The QPointer goes null once the screen is destroyed; QTRY waits in case closing takes more
    // than one turn of the event loop.
    QTRY_VERIFY(!open);
}

// Each of these four screens has a page to go back to (canGoBack), yet one tap on back closes it
// at once.
void TestWebGames::otherGamesCloseAtOnce()
{
    QVERIFY(startAs(Account::Member));
    for (const char *name : {"KorGuessForRewordViewController", "KorGuaGuaLeViewController", "KorCaiQuanViewController",
                             "KorLittleChickenViewController"}) {
        auto *game = present(QString::fromLatin1(name));
        RecordingWebView *web = RecordingWebView::last();
        QVERIFY(web->follow(QUrl(site() + "/KorvexLumeno/api/sso/quiz/next")));
        QVERIFY2(web->canGoBack(), name);
        QPointer<ViewController> open(game);
        QVERIFY(UiTest::tap(UiTest::find(game->view(), "backButton")));
        QTRY_VERIFY2(!open, name);
    }
}

void TestWebGames::backToRootNotification_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<bool>("closes");
    // The quiz pops its own navigation stack, which a presented game does not have.
    QTest::newRow("quiz") << "KorGuessForRewordViewController" << false;
    QTest::newRow("scratch card") << "KorGuaGuaLeViewController" << false;
    QTest::newRow("plaza: not listening") << "KorStudentInteractViewController" << false;
    QTest::newRow("rock-paper-scissors") << "KorCaiQuanViewController" << true;
    QTest::newRow("chat bot") << "KorLittleChickenViewController" << true;
}

void TestWebGames::backToRootNotification()
{
    QFETCH(QString, screen);
    QFETCH(bool, closes);
    QVERIFY(startAs(Account::Member));
    QPointer<ViewController> game(present(screen));
    QVERIFY(game->view());
    NotificationCenter::post(KorTopSlideViewController::kBackToRootNotification);
    if (closes) {
        QTRY_VERIFY(!game);
    } else {
        // Any queued close gets its chance to run here, so a screen still present afterwards
        // really stayed open.
        QCoreApplication::processEvents();
        QVERIFY(game && game->presentingViewController());
    }
}

QTEST_MAIN(TestWebGames)
#include "tst_webgames.moc"
