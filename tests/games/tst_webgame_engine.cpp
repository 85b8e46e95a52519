// The web games on the real web engine, offscreen, against the sandbox's own pages: a round
// the server settles is booked through the points bridge, and a page of another origin framed
// in ours, tapped by the user, books nothing.
#include "SandboxFixture.h"
#include "SignedInWorld.h"
#include "UiTest.h"

#include "games/KorCaiQuanViewController.h"
#include "ui/MyTabBarViewController.h"

#include <QSignalSpy>
#include <QtTest>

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
    void framedPageBooksNothing_data();
    void framedPageBooksNothing();
    void ownPageBooksOncePerPageLoad();

private:
    // A game screen over the tabs, its first page loaded: the bridge is the screen's.
    WebView *openGame(SignedInWorld &world);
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
