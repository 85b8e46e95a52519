// The web games on the real web engine, offscreen, against the sandbox's own pages: a round
// the server settles is booked through the points bridge, the pages serve only the session the
// application signed in with, the quiz pays one round per page load, and a page of another
// origin framed in ours, tapped by the user, books nothing.
#include "SandboxFixture.h"
#include "SignedInWorld.h"
#include "UiTest.h"

#include "games/KorCaiQuanViewController.h"
#include "games/KorGuessForRewordViewController.h"
#include "store/DataUtil.h"
#include "ui/MyTabBarViewController.h"

#include <QSignalSpy>
#include <QtTest>

using Sandbox::ReplyGate;
using Sandbox::ScriptedReply;

namespace {
constexpr int kEngineTimeoutMs = 60000; // the engine's first start is slow on a busy machine
constexpr int kTapRetryMs = 200;        // a frame takes taps about half a second after it loaded
const QByteArray kBridge = "gap://XXXClass.XXXmethod#";

ScriptedReply html(const QByteArray &body)
{
    return ScriptedReply::raw(body).withHeader("Content-Type", "text/html;charset=utf-8").always();
}
QByteArray page(const QByteArray &title, const QByteArray &body)
{
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title
           + "</title><style>html,body{margin:0;height:100%}a,div,iframe{display:block;border:0;width:100%;"
             "height:100%}</style></head><body>"
           + body + "</body></html>";
}
// Ours: a frame over the whole page; its title changes once the frame has loaded.
QByteArray framing(const QByteArray &frame)
{
    return page("framing", "<iframe src=\"" + frame
                               + "\"></iframe><script>addEventListener('message', e => {"
                                 " if (e.data === 'framed') document.title = 'framed'; });</script>");
}
// The framed page of another origin: the whole of it takes the user to the bridge address of
// the top page, by a link or by its script.
QByteArray attack(const QByteArray &how)
{
    const QByteArray target = how == "link" ? "<a target=\"_top\" href=\"" + kBridge + "1010\">win</a>"
                                            : "<div onclick=\"top.location.href = '" + kBridge + "1010'\">win</div>";
    return page("attack",
                target + "<script>addEventListener('load', () => parent.postMessage('framed', '*'));</script>");
}
} // namespace

class TestWebGameEngine : public QObject
{
    Q_OBJECT
private slots:
    void roundIsBookedLikeTheServer();
    void pageServesTheAppsSessionOnly_data();
    void pageServesTheAppsSessionOnly();
    void quizPaysOncePerPageLoad();
    void pageScriptsCannotReadTheSession();
    void framedPageBooksNothing_data();
    void framedPageBooksNothing();
    void ownPageBooksOncePerPageLoad();

private:
    // A game screen over the tabs, its first page loaded: the bridge is the screen's.
    WebView *openGame(SignedInWorld &world);
    // The quiz over the tabs, its page shown.
    WebView *openQuiz(SignedInWorld &world);
    // Taps the page's middle until a navigation to the bridge is refused by the view (the
    // engine may drop a tap that comes before the page can take it); false when none was.
    static bool tapUntilBridgeAsked(WebView *web, QSignalSpy &refused, qsizetype already = 0);
};

WebView *TestWebGameEngine::openGame(SignedInWorld &world)
{
    auto *game = new KorCaiQuanViewController;
    world.tabs()->presentViewController(game, false);
    if (!game->view() || !game->webView())
        return nullptr;
    WebView *web = game->webView();
    QSignalSpy loaded(web, &WebView::loadFinished);
    if (!Wait::until([&] { return !loaded.isEmpty(); }, kEngineTimeoutMs))
        return nullptr;
    return web;
}

WebView *TestWebGameEngine::openQuiz(SignedInWorld &world)
{
    auto *game = new KorGuessForRewordViewController;
    world.tabs()->presentViewController(game, false);
    if (!game->view() || !game->webView())
        return nullptr;
    WebView *web = game->webView();
    // Loaded, its script listening.
    QSignalSpy loaded(web, &WebView::loadFinished);
    if (!Wait::until([&] { return loaded.contains(QVariantList{true}); }, kEngineTimeoutMs))
        return nullptr;
    return web->title() == QStringLiteral("Lumeno有奖竞猜") ? web : nullptr;
}

bool TestWebGameEngine::tapUntilBridgeAsked(WebView *web, QSignalSpy &refused, qsizetype already)
{
    auto *engine = web->findChild<QWidget *>(QStringLiteral("engineView"));
    if (!engine)
        return false;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < kEngineTimeoutMs) {
        QWidget *input = engine->focusProxy() ? engine->focusProxy() : engine;
        QTest::mouseClick(input, Qt::LeftButton, {}, input->rect().center());
        if (Wait::until([&] { return refused.size() > already; }, kTapRetryMs))
            return refused.last().first().toUrl().scheme() == QLatin1String("gap");
    }
    return false;
}

void TestWebGameEngine::roundIsBookedLikeTheServer()
{
    SignedInWorld world;
    QVERIFY(world.sandbox().creditWall(world.user().id, 1, 100));
    QVERIFY(world.start());
    QCOMPARE(world.storedAvailable(), 100);
    world.sandbox().server().scriptGameOutcomes({1}); // the server's hand: scissors

    auto *game = new KorCaiQuanViewController;
    world.tabs()->presentViewController(game, false);
    QVERIFY(game->view());
    WebView *web = game->webView();
    QVERIFY(web);
    QSignalSpy loaded(web, &WebView::loadFinished);
    QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), kEngineTimeoutMs);
    QCOMPARE(loaded.first().first().toBool(), true);
    QTRY_COMPARE_WITH_TIMEOUT(web->title(), QStringLiteral("Lumeno猜拳"), kEngineTimeoutMs);

    // The "rock" link of the page: its script plays the round.
    QUrl rock = web->url();
    rock.setFragment(QStringLiteral("rock"));
    QVERIFY(web->load(rock));

    QTRY_COMPARE_WITH_TIMEOUT(world.storedAvailable(), 110, kEngineTimeoutMs);
    QCOMPARE(world.serverAvailable(), 110);
    QCOMPARE(world.storedUser().value("points_count").toString(), "110.000000");
    QCOMPARE(web->url().host(), QStringLiteral("127.0.0.1")); // the page stays
    QVERIFY(!UiTest::screenshot(world.window(), QStringLiteral("webgame_rock_paper_scissors")).isEmpty());
}

// The page's address (its sign-on string with it) opened again by a client that is not the
// application's web view: our server under another host name, whose cookies the view keeps
// apart, with the session a row gives it.
void TestWebGameEngine::pageServesTheAppsSessionOnly_data()
{
    QTest::addColumn<QString>("session");
    QTest::addColumn<QString>("title");
    QTest::newRow("no session") << "none"
                                << "登录已过期";
    QTest::newRow("another user's session") << "other user"
                                            << "登录已过期";
    QTest::newRow("another session of the user") << "other session"
                                                 << "登录已过期";
    QTest::newRow("the session the application signed in with") << "app"
                                                                << "Lumeno有奖竞猜";
}

void TestWebGameEngine::pageServesTheAppsSessionOnly()
{
    QFETCH(QString, session);
    QFETCH(QString, title);
    SignedInWorld world;
    QVERIFY(world.start());
    WebView *web = openQuiz(world);
    QVERIFY(web); // the application's own page serves it

    QUrl elsewhere = web->url();
    elsewhere.setHost(QStringLiteral("localhost"));
    QString id;
    if (session == "other user") {
        const auto other = world.sandbox().createUser(QStringLiteral("13800000002"), QStringLiteral("other"));
        QVERIFY(other);
        id = world.sandbox().server().openSession(other->id);
    } else if (session == "other session") {
        id = world.sandbox().server().openSession(world.user().id);
    } else if (session == "app") {
        id = DataUtil::readString(QStringLiteral("session_id")).value_or(QString());
    }
    if (session != "none") {
        QVERIFY(!id.isEmpty());
        QUrl scope = elsewhere.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment);
        scope.setPath(QStringLiteral("/KorvexLumeno"));
        web->setCookies(scope, {{"JSESSIONID", id.toLatin1()}});
    }
    QSignalSpy loaded(web, &WebView::loadFinished);
    QVERIFY(web->load(elsewhere));
    QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), kEngineTimeoutMs);
    QCOMPARE(web->url().host(), QStringLiteral("localhost"));
    QTRY_COMPARE_WITH_TIMEOUT(web->title(), title, kEngineTimeoutMs);
}

// The quiz page played as a script of its own could play it: the right answer again on the
// same page load pays nothing; the page loaded again draws a new answer and pays once more.
void TestWebGameEngine::quizPaysOncePerPageLoad()
{
    SignedInWorld world;
    QVERIFY(world.sandbox().creditWall(world.user().id, 1, 100));
    QVERIFY(world.start());
    world.sandbox().server().scriptGameOutcomes({1, 2}); // B on the first load, C on the next
    WebView *web = openQuiz(world);
    QVERIFY(web);
    const QUrl page = web->url();
    const auto choose = [&](const QString &choice) {
        QUrl link = page;
        link.setFragment(choice);
        return web->load(link);
    };

    QVERIFY(choose("B"));
    QTRY_COMPARE_WITH_TIMEOUT(world.storedAvailable(), 120, kEngineTimeoutMs);
    QCOMPARE(world.serverAvailable(), 120);

    // B again from the same load: the server takes the round (held there while the test looks)
    // and pays nothing.
    ReplyGate gate;
    world.sandbox().script("/KorvexLumeno/api/sso/quiz/answer", ScriptedReply::lostAfterEndpointRuns().heldBy(gate));
    QVERIFY(choose("again"));
    QTRY_COMPARE_WITH_TIMEOUT(web->url().fragment(), QStringLiteral("again"), kEngineTimeoutMs);
    QVERIFY(choose("B"));
    QTRY_COMPARE_WITH_TIMEOUT(gate.waiting(), 1, kEngineTimeoutMs);
    QCOMPARE(world.serverAvailable(), 120);
    gate.open();
    QCOMPARE(world.storedAvailable(), 120);

    // The page loaded again: its own answer, C.
    QSignalSpy loaded(web, &WebView::loadFinished);
    QVERIFY(web->load(page));
    QTRY_VERIFY_WITH_TIMEOUT(loaded.contains(QVariantList{true}), kEngineTimeoutMs);
    QVERIFY(choose("C"));
    QTRY_COMPARE_WITH_TIMEOUT(world.storedAvailable(), 140, kEngineTimeoutMs);
    QCOMPARE(world.serverAvailable(), 140);
}

// The session travels with the pages' requests, out of their scripts' reach.
void TestWebGameEngine::pageScriptsCannotReadTheSession()
{
    SignedInWorld world;
    QVERIFY(world.start());
    WebView *web = openQuiz(world);
    QVERIFY(web);
    world.sandbox().script("peek",
                           html(page("peek", "<script>document.title = 'cookies:' + document.cookie;</script>")));
    QVERIFY(web->load(QUrl(world.sandbox().apiBase() + "peek")));
    QTRY_VERIFY_WITH_TIMEOUT(web->title().startsWith(QStringLiteral("cookies:")), kEngineTimeoutMs);
    QCOMPARE(web->title(), QStringLiteral("cookies:"));
    const auto peek = world.sandbox().lastRequestTo("peek");
    QVERIFY(peek);
    QCOMPARE(peek->cookie(QStringLiteral("JSESSIONID")), DataUtil::readString(QStringLiteral("session_id")));
}

void TestWebGameEngine::framedPageBooksNothing_data()
{
    QTest::addColumn<QString>("origin");
    QTest::addColumn<QByteArray>("how");
    QTest::newRow("another port, a link to the top page") << "port" << QByteArray("link");
    QTest::newRow("another port, a script on tap") << "port" << QByteArray("script");
    QTest::newRow("our server under another host name, a link") << "host" << QByteArray("link");
    QTest::newRow("our server under another host name, a script") << "host" << QByteArray("script");
    // Not framed: our page's own link leads to another server, which redirects to the bridge.
    QTest::newRow("another port redirecting our link") << "port" << QByteArray("redirect");
}

void TestWebGameEngine::framedPageBooksNothing()
{
    QFETCH(QString, origin);
    QFETCH(QByteArray, how);
    SignedInWorld world;
    QVERIFY(world.sandbox().creditWall(world.user().id, 1, 100));
    QVERIFY(world.start());
    const QJsonObject before = world.storedUser();
    SandboxFixture other;
    QUrl frame;
    if (how == "redirect") {
        other.script("attack",
                     ScriptedReply::raw({}).withStatus(302).withHeader("Location", kBridge + "1010").always());
        frame = QUrl(other.apiBase() + "attack");
    } else if (origin == "port") {
        other.script("attack", html(attack(how)));
        frame = QUrl(other.apiBase() + "attack");
    } else {
        world.sandbox().script("attack", html(attack(how)));
        frame = QUrl(world.sandbox().apiBase() + "attack");
        frame.setHost("localhost");
    }
    world.sandbox().script("framing",
                           html(how == "redirect" ? page("framing", "<a href=\"" + frame.toEncoded()
                                                                        + "\">win</a><script>document.title = "
                                                                          "'framed';</script>")
                                                  : framing(frame.toEncoded())));

    WebView *web = openGame(world);
    QVERIFY(web);
    const QUrl ours(world.sandbox().apiBase() + "framing");
    QVERIFY(web->load(ours));
    QTRY_COMPARE_WITH_TIMEOUT(web->title(), QStringLiteral("framed"), kEngineTimeoutMs);
    QSignalSpy refused(web, &WebView::navigationRefused);
    QVERIFY(tapUntilBridgeAsked(web, refused));

    QCOMPARE(refused.first().first().toUrl().fragment(), "1010");
    QCOMPARE(world.storedUser(), before);
    QCOMPARE(world.storedAvailable(), 100);
    QCOMPARE(web->url(), ours); // the page stays
}

void TestWebGameEngine::ownPageBooksOncePerPageLoad()
{
    SignedInWorld world;
    QVERIFY(world.sandbox().creditWall(world.user().id, 1, 100));
    QVERIFY(world.start());
    world.sandbox().script("own", html(page("own", "<a href=\"" + kBridge + "30\">win</a>")));
    WebView *web = openGame(world);
    QVERIFY(web);
    const QUrl ours(world.sandbox().apiBase() + "own");
    QSignalSpy loaded(web, &WebView::loadFinished);
    QVERIFY(web->load(ours));
    QTRY_VERIFY_WITH_TIMEOUT(loaded.contains(QVariantList{true}), kEngineTimeoutMs);
    QSignalSpy refused(web, &WebView::navigationRefused);

    QVERIFY(tapUntilBridgeAsked(web, refused));
    QTRY_COMPARE(world.storedAvailable(), 130);
    // The same address again, from the same page load.
    QVERIFY(tapUntilBridgeAsked(web, refused, refused.size()));
    QCOMPARE(world.storedAvailable(), 130);

    // The page loaded again may book it again.
    loaded.clear();
    QVERIFY(web->load(ours));
    QTRY_VERIFY_WITH_TIMEOUT(loaded.contains(QVariantList{true}), kEngineTimeoutMs);
    QVERIFY(tapUntilBridgeAsked(web, refused, refused.size()));
    QTRY_COMPARE(world.storedAvailable(), 160);
    QCOMPARE(world.storedUser().value("points_count").toString(), "160.000000");
    QCOMPARE(web->url(), ours);
}

QTEST_MAIN(TestWebGameEngine)
#include "tst_webgame_engine.moc"
