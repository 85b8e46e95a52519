// Rock-paper-scissors on the real web engine, offscreen, against the sandbox's own page: the
// page's script plays a round, the server settles it, and the points bridge books the same
// amount into the stored record.
#include "SignedInWorld.h"
#include "UiTest.h"

#include "games/KorCaiQuanViewController.h"
#include "ui/MyTabBarViewController.h"

#include <QSignalSpy>
#include <QtTest>

namespace {
constexpr int kEngineTimeoutMs = 60000; // the engine's first start is slow on a busy machine
// A server time whose second makes the server's hand scissors.
constexpr qint64 kScissorsMSecs = (1700000004LL - 1700000004LL % 12 + 1) * 1000;
} // namespace

class TestWebGameEngine : public QObject
{
    Q_OBJECT
private slots:
    void roundIsBookedLikeTheServer();
};

void TestWebGameEngine::roundIsBookedLikeTheServer()
{
    SignedInWorld world;
    QVERIFY(world.sandbox().creditWall(world.user().id, 1, 100));
    QVERIFY(world.start());
    QCOMPARE(world.storedAvailable(), 100);
    world.sandbox().setNowMSecs(kScissorsMSecs);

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

QTEST_MAIN(TestWebGameEngine)
#include "tst_webgame_engine.moc"
