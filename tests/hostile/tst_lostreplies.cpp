// The server acts and the connection is reset before its reply: for every request that moves
// points or changes the account, the user's tap reaches the server once (however often it goes
// out), the app books what the server booked, and the account survives the next launch.
#include "FormSteps.h"
#include "HostileReplies.h"
#include "SignedInWorld.h"
#include "UiTest.h"

#include "account/KorLoginViewController.h"
#include "account/KorOtherViewController.h"
#include "earn/KorHomePageViewController.h"
#include "earn/KorQuDao2ViewController.h"
#include "earn/model/PendingScoreReports.h"
#include "exchange/KorExchangeDetailViewController.h"
#include "games/KorCaiQuanViewController.h"
#include "platform/Alert.h"
#include "platform/NavigationController.h"
#include "platform/ScreenFactory.h"
#include "protocol/Crypto.h"
#include "protocol/DailyRewards.h"
#include "protocol/ProtocolDefaults.h"
#include "store/DataUtil.h"
#include "ui/MyTabBarViewController.h"

#include <QSignalSpy>
#include <QtTest>

using Account = SignedInWorld::Account;
using Sandbox::ScriptedReply;
using namespace Steps;

namespace {
using Step = std::function<bool(SignedInWorld &)>;

// One request whose reply is lost, and what the server did when it acted once.
struct LostReply {
    const char *name;
    QString endpoint;
    Account account = Account::Member;
    // Before the launch, when the launch itself would send it.
    std::function<void(SandboxFixture &)> beforeStart = {};
    Step prepare;
    // The user's taps that send it.
    Step send;
    // The user's next try after the failure alert; none: the same taps again.
    Step again = {};
    // No way to try it again: it rests on the request layer's own resend.
    bool onlyResent = false;
    // Points the one action moves on the server.
    qint64 points = 0;
    // What else the server and the app must agree on afterwards.
    std::function<void(SignedInWorld &)> check = {};
};

// A full liveness, as the day really went: a sign-in on its screen, a shake, five wall tasks
// and an invitee who has earned enough. The wall credits move points on the server only: the
// stored record then takes the server's balance.
bool fullDay(SignedInWorld &world)
{
    if (!openSignIn(world) || !signIn(world) || !Hostile::settled())
        return false;
    Hostile::closeAlerts();
    world.back();
    Sandbox::Server &server = world.sandbox().server();
    const QString me = world.user().id;
    if (!server.noteDailyActivity(me, "shake"))
        return false;
    for (int wall = 211; wall < 216; ++wall)
        if (!server.creditWall(me, wall, 100))
            return false;
    const auto invitee = server.createUser("13800000077", "secret");
    if (!invitee || !server.bindReferer(invitee->id, me) || !server.creditWall(invitee->id, 212, 90000))
        return false;
    return Hostile::setBalance(world, 1, world.serverAvailable()) && openLiveness(world);
}

// Wall 212 was opened and its network credited 500 points: the next appearance asks for them.
bool wallCredited(SignedInWorld &world)
{
    if (!showWalls(world) || !openWall(world, "212"))
        return false;
    auto *screen = qobject_cast<KorQuDao2ViewController *>(world.visibleScreen());
    return screen && world.sandbox().creditWall(world.user().id, 212, 500) && UiTest::tap(screen->appListBtn());
}

bool askWallPoints(SignedInWorld &world)
{
    UiTest::reappear(world.visibleScreen());
    return true;
}

// The launch's claim of the login reward goes unanswered by the server: the day's reward is
// still due.
void launchClaimsNothing(SandboxFixture &sandbox)
{
    sandbox.script("select/point/login", ScriptedReply::json(R"({"point":0,"isDouble":0})"));
}

// A sign-in's mark on the home tab: its next appearance claims the day's login reward.
bool loginRewardDue(SignedInWorld &world)
{
    if (!world.showTab(0) || !Hostile::settled())
        return false;
    DataUtil::wrtiteInteger(1, "is_login_point");
    return true;
}

bool claimLoginReward(SignedInWorld &world)
{
    UiTest::reappear(world.tabRoot<ViewController>(0));
    return true;
}

bool openLogin(SignedInWorld &world)
{
    const int more = KorOtherViewController::kTabIndex;
    if (!world.showTab(more))
        return false;
    world.tabStack(more)->pushViewController(ScreenFactory::create("KorLoginViewController"), false);
    return qobject_cast<KorLoginViewController *>(world.visibleScreen());
}

bool retrievePassword(SignedInWorld &world)
{
    auto *login = qobject_cast<KorLoginViewController *>(world.visibleScreen());
    if (!login || !UiTest::tap(UiTest::find(login, QStringLiteral("findPassword"))))
        return false;
    Alert *alert = Alert::topAlert();
    if (!alert || !alert->textField())
        return false;
    QTest::keyClicks(alert->textField(), SignedInWorld::kMobile);
    return UiTest::tap(UiTest::find(alert, "alertButton1"));
}

// The order form with enough for two orders: one tap must place one.
bool openOrderFormForTwo(SignedInWorld &world)
{
    return openOrderForm(world) && Hostile::setBalance(world, 1, 2 * kPrice);
}

QString digest(const QString &password) { return Crypto::md5Hex(password).toUpper(); }

void orderPlacedOnce(SignedInWorld &world)
{
    QCOMPARE(world.sandbox().server().ordersOf(world.user().id).size(), 1);
    QVERIFY(orderForm(world));
    QTRY_VERIFY(orderSuccessAlert(world) && orderSuccessAlert(world)->isVisible());
}

void scoreReportSettled(SignedInWorld &) { QVERIFY(PendingScoreReports::all().isEmpty()); }

void profileSaved(SignedInWorld &world)
{
    const auto server = world.sandbox().server().user(world.user().id);
    QVERIFY(server);
    QCOMPARE(server->nickname, QString("ming"));
    QCOMPARE(world.storedUser().value("nickname").toString(), server->nickname);
    QCOMPARE(world.storedUser().value("qq").toString(), server->qq);
}

// The bound account is the one the next launch signs in to, with the typed number and password.
void bindingKept(SignedInWorld &world)
{
    const auto server = world.sandbox().server().user(world.user().id);
    QVERIFY(server);
    QCOMPARE(server->mobile, kBoundMobile);
    QCOMPARE(world.storedUser().value("mobile").toString(), kBoundMobile);
    QCOMPARE(world.storedUser().value("password").toString(), digest(kBoundPassword));
    Hostile::closeAlerts();
    QVERIFY(world.relaunch());
    QCOMPARE(world.storedUser().value("mobile").toString(), kBoundMobile);
    QVERIFY(!world.sandbox().server().visitorByImei(server->imei));
}

void passwordKept(SignedInWorld &world)
{
    const auto server = world.sandbox().server().user(world.user().id);
    QVERIFY(server);
    QCOMPARE(server->passwordDigest.toUpper(), digest(kNewPassword));
    QCOMPARE(world.storedUser().value("password").toString(), digest(kNewPassword));
    Hostile::closeAlerts();
    QVERIFY(world.relaunch());
}

// The password shown is the one the server set: it signs in.
void retrievedPasswordShown(SignedInWorld &world)
{
    const auto server = world.sandbox().server().user(world.user().id);
    QVERIFY(server);
    QTRY_VERIFY(Alert::topAlert());
    const QString shown = Alert::topAlert()->message();
    QVERIFY2(shown.startsWith("您的新密码为:"), qPrintable(shown));
    QCOMPARE(server->passwordDigest.toUpper(), digest(shown.mid(shown.indexOf(':') + 1)));
}

QList<LostReply> cases()
{
    return {
        {.name = "order",
         .endpoint = "withdraws",
         .prepare = openOrderFormForTwo,
         .send = placeOrder,
         .points = -kPrice,
         .check = orderPlacedOnce},
        {.name = "share reward",
         .endpoint = "finish_user_task_sharewx",
         .prepare = openFormAndOrder,
         .send = shareOrder,
         .onlyResent = true, // the pop-up with the share button is gone
         .points = 10000},
        {.name = "sign-in", .endpoint = "finish_user_task_sign", .prepare = openSignIn, .send = signIn, .points = 2000},
        {.name = "level gift",
         .endpoint = "finish_user_task_level",
         .prepare = openGifts,
         .send = claimGift,
         .points = Protocol::kLevelGifts[0].reward},
        {.name = "liveness claim",
         .endpoint = "finish_user_task_1001",
         .prepare = fullDay,
         .send = claimLiveness,
         .points = Protocol::kLivenessPoints},
        {.name = "inviter code",
         .endpoint = "finish_user_task_referer",
         .prepare = openInviter,
         .send = sendInviterCode,
         .points = Protocol::kNoRefererPoints},
        {.name = "wall score report",
         .endpoint = "finish_user_task_1001",
         .prepare = showWalls,
         .send = wallFindsPoints,
         .again = openAnotherWall,
         .points = 300,
         .check = scoreReportSettled},
        {.name = "wall points",
         .endpoint = "select/point",
         .prepare = wallCredited,
         .send = askWallPoints,
         .onlyResent = true, // asked once per opening of the wall
         .points = 0},       // credited before: the query hands them to the app
        {.name = "login reward",
         .endpoint = "select/point/login",
         .beforeStart = launchClaimsNothing,
         .prepare = loginRewardDue,
         .send = claimLoginReward,
         .onlyResent = true, // claimed once per sign-in
         .points = 1000},
        {.name = "profile",
         .endpoint = "users/update",
         .prepare = openSettings,
         .send = saveMember,
         .check = profileSaved},
        {.name = "binding",
         .endpoint = "users/update2",
         .account = Account::Visitor,
         .prepare = openSettings,
         .send = bindVisitor,
         .check = bindingKept},
        {.name = "password change",
         .endpoint = "users/password",
         .prepare = openPasswordPage,
         .send = changePassword,
         .check = passwordKept},
        {.name = "password retrieval",
         .endpoint = "users/retrievePassword",
         .prepare = openLogin,
         .send = retrievePassword,
         .check = retrievedPasswordShown},
    };
}
} // namespace

class TestLostReplies : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { m_world.reset(); }
    void actsOnceAndBooksIt_data();
    void actsOnceAndBooksIt();
    void triedAgainAfterTheFailure_data();
    void triedAgainAfterTheFailure();
    void sameActionAfterAReLogin_data();
    void sameActionAfterAReLogin();
    void signInLostThenSessionLost();
    void signOnLostAtLaunch_data();
    void signOnLostAtLaunch();
    void webGameRoundSettledOnce();

private:
    // lostEveryTime: the request layer's own resends lose their replies too, so the user
    // sees the failure and tries again.
    void loseReply(const LostReply &c, bool lostEveryTime);

    std::unique_ptr<SignedInWorld> m_world;
};

void TestLostReplies::actsOnceAndBooksIt_data()
{
    QTest::addColumn<int>("row");
    const QList<LostReply> all = cases();
    for (int n = 0; n < all.size(); ++n)
        QTest::addRow("%s (%s)", all[n].name, qPrintable(all[n].endpoint)) << n;
}

void TestLostReplies::actsOnceAndBooksIt()
{
    QFETCH(int, row);
    loseReply(cases().at(row), false);
}

void TestLostReplies::triedAgainAfterTheFailure_data()
{
    QTest::addColumn<int>("row");
    const QList<LostReply> all = cases();
    for (int n = 0; n < all.size(); ++n)
        if (!all[n].onlyResent)
            QTest::addRow("%s (%s)", all[n].name, qPrintable(all[n].endpoint)) << n;
}

void TestLostReplies::triedAgainAfterTheFailure()
{
    QFETCH(int, row);
    loseReply(cases().at(row), true);
}

void TestLostReplies::loseReply(const LostReply &c, bool lostEveryTime)
{
    m_world = std::make_unique<SignedInWorld>(c.account);
    if (c.beforeStart)
        c.beforeStart(m_world->sandbox());
    QVERIFY(m_world->start());
    SignedInWorld &world = *m_world;
    QVERIFY2(c.prepare(world), "the screen was not ready");
    QVERIFY(Hostile::settled());
    Hostile::closeAlerts();
    const qint64 before = world.serverAvailable();
    const qsizetype sentBefore = world.sent(c.endpoint).size();

    const ScriptedReply lost = ScriptedReply::lostAfterEndpointRuns();
    world.sandbox().script(c.endpoint, lostEveryTime ? lost.always() : lost);
    QVERIFY2(c.send(world), "the request could not be sent");
    QTRY_VERIFY(world.sent(c.endpoint).size() > sentBefore);
    QVERIFY(Hostile::settled());
    world.sandbox().clearScripts();
    if (lostEveryTime || world.sent(c.endpoint).size() == sentBefore + 1) {
        // Nothing went out again by itself: the user sees the failure and tries once more.
        if (!lostEveryTime)
            qInfo("%s: not resent by the request layer; the user tries again", qPrintable(c.endpoint));
        QVERIFY(SignedInWorld::takeAlert("请求失败", "网络连接失败"));
        const qsizetype tried = world.sent(c.endpoint).size();
        QVERIFY2((c.again ? c.again : c.send)(world), "the request could not be sent again");
        QTRY_VERIFY(world.sent(c.endpoint).size() > tried);
        QVERIFY(Hostile::settled());
    } else {
        qInfo("%s: resent by the request layer", qPrintable(c.endpoint));
    }

    // What went out, before a relaunch empties the log.
    const QList<Sandbox::RecordedRequest> sent = world.sent(c.endpoint).mid(sentBefore);

    // The server acted once and the app booked what it booked.
    QCOMPARE(world.serverAvailable() - before, c.points);
    QCOMPARE(world.storedAvailable(), world.serverAvailable());
    if (c.check)
        c.check(world);
    if (QTest::currentTestFailed())
        return;

    // Every attempt was the one action to the server.
    const auto key = sent.first().header(Protocol::kIdempotencyKeyHeader);
    QVERIFY(key && !key->isEmpty());
    for (const Sandbox::RecordedRequest &request : sent)
        QCOMPARE(request.header(Protocol::kIdempotencyKeyHeader), key);
}

void TestLostReplies::sameActionAfterAReLogin_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<ScriptedReply>("reply");
    // The order went through, but what came back does not read: the form logs in again.
    QTest::newRow("order, unreadable reply")
        << 0 << ScriptedReply::raw("<html>502</html>").withStatus(502).afterEndpointRuns();
    QTest::newRow("order, unreadable reply, nothing done")
        << 0 << ScriptedReply::raw("<html>502</html>").withStatus(502);
    QTest::newRow("inviter code, unreadable reply")
        << 5 << ScriptedReply::raw("<html>502</html>").withStatus(502).afterEndpointRuns();
    QTest::newRow("inviter code, unreadable reply, nothing done")
        << 5 << ScriptedReply::raw("<html>502</html>").withStatus(502);
    // The session was gone: the sign-in screen logs in again.
    QTest::newRow("sign-in, lost session") << 2 << ScriptedReply::json(R"({"error":"session_error"})");
}

// The user does the same again after the silent re-login: the server takes it as the same action.
void TestLostReplies::sameActionAfterAReLogin()
{
    QFETCH(int, row);
    QFETCH(ScriptedReply, reply);
    const LostReply c = cases().at(row);
    m_world = std::make_unique<SignedInWorld>(c.account);
    QVERIFY(m_world->start());
    SignedInWorld &world = *m_world;
    QVERIFY(c.prepare(world));
    QVERIFY(Hostile::settled());
    const qint64 before = world.serverAvailable();

    world.sandbox().script(c.endpoint, reply);
    QVERIFY(c.send(world));
    QTRY_VERIFY(!world.sent("users/ios/login").isEmpty() || !world.sent("users/ios/visitorLogin").isEmpty());
    QVERIFY(Hostile::settled());
    Hostile::closeAlerts();
    QVERIFY(c.send(world));
    QTRY_COMPARE(world.sent(c.endpoint).size(), 2);
    QVERIFY(Hostile::settled());

    QCOMPARE(world.serverAvailable() - before, c.points);
    QCOMPARE(world.storedAvailable(), world.serverAvailable());
    const auto sent = world.sent(c.endpoint);
    QVERIFY(sent[0].header(Protocol::kIdempotencyKeyHeader));
    QCOMPARE(sent[1].header(Protocol::kIdempotencyKeyHeader), sent[0].header(Protocol::kIdempotencyKeyHeader));
}

// The sign-in's reply is lost however often it goes out; by the user's next tap the session has
// expired, and the screen logs in again, which brings the server's record with the day booked.
// The tap after that is the same sign-in: the server's first answer, not booked a second time.
void TestLostReplies::signInLostThenSessionLost()
{
    const LostReply c = cases().at(2);
    QCOMPARE(c.endpoint, QString("finish_user_task_sign"));
    m_world = std::make_unique<SignedInWorld>();
    QVERIFY(m_world->start());
    SignedInWorld &world = *m_world;
    QVERIFY(c.prepare(world));
    QVERIFY(Hostile::settled());
    const qint64 before = world.serverAvailable();
    const qint64 days = world.storedNumber("sign_count");

    world.sandbox().script(c.endpoint, ScriptedReply::lostAfterEndpointRuns().always());
    QVERIFY(c.send(world));
    QTRY_VERIFY(Alert::topAlert());
    QVERIFY(Hostile::settled());
    QVERIFY(SignedInWorld::takeAlert("请求失败", "网络连接失败"));
    world.sandbox().clearScripts();
    world.sandbox().server().expireSessions(world.user().id);

    QVERIFY(c.send(world));
    QTRY_VERIFY(!world.sent("users/ios/login").isEmpty());
    QVERIFY(Hostile::settled());
    Hostile::closeAlerts();
    QCOMPARE(world.storedAvailable(), before + 2000); // the server's record
    QVERIFY(c.send(world));
    QVERIFY(Hostile::settled());
    QTRY_VERIFY(Alert::topAlert());
    QVERIFY(SignedInWorld::takeAlert("提示", "签到成功，恭喜您获得2000Lumbi"));

    QCOMPARE(world.serverAvailable(), before + 2000);
    QCOMPARE(world.storedAvailable(), world.serverAvailable());
    QCOMPARE(world.storedNumber("sign_count"), days + 1);
    const auto sent = world.sent(c.endpoint);
    QCOMPARE(sent.constLast().header(Protocol::kIdempotencyKeyHeader),
             sent.constFirst().header(Protocol::kIdempotencyKeyHeader));
}

// The launch's sign-on acts on the server and its reply is lost: the request layer's own resend
// carries the same key (its one-use token is taken by then) and is answered as the first was.
void TestLostReplies::signOnLostAtLaunch_data()
{
    QTest::addColumn<int>("account");
    QTest::addColumn<QString>("endpoint");
    QTest::newRow("login") << int(Account::Member) << "users/ios/login";
    QTest::newRow("visitor registration") << int(Account::Visitor) << "users/ios/visitorLogin";
}

void TestLostReplies::signOnLostAtLaunch()
{
    QFETCH(int, account);
    QFETCH(QString, endpoint);
    m_world = std::make_unique<SignedInWorld>(Account(account));
    SignedInWorld &world = *m_world;
    QVERIFY(world.start());

    world.sandbox().script(endpoint, ScriptedReply::lostAfterEndpointRuns());
    world.relaunchOnly();
    QTRY_COMPARE(world.sent(endpoint).size(), 2);
    QVERIFY(Hostile::settled());
    QTRY_VERIFY(world.tabs() && world.root()->topViewController() == world.tabs());
    QCOMPARE(SignedInWorld::alertTexts(), QStringList());
    const auto sent = world.sent(endpoint);
    const auto key = sent.first().header(Protocol::kIdempotencyKeyHeader);
    QVERIFY(key && !key->isEmpty());
    QCOMPARE(sent.last().header(Protocol::kIdempotencyKeyHeader), key);
    // Signed in with the session the server opened: nothing the launch sent after it was refused.
    QCOMPARE(world.sent("users/ios/login").size() + world.sent("users/ios/visitorLogin").size(), 2);
    QCOMPARE(world.storedUser().value("id").toString(), world.user().id);
}

// A round of rock-paper-scissors on the real web engine: the server settles it and the reply is
// lost. The engine's resend or the player's next try of the same hand is the same round.
void TestLostReplies::webGameRoundSettledOnce()
{
    constexpr int kEngineTimeoutMs = 60000; // the engine's first start is slow on a busy machine
    m_world = std::make_unique<SignedInWorld>();
    SignedInWorld &world = *m_world;
    QVERIFY(world.sandbox().creditWall(world.user().id, 1, 100));
    QVERIFY(world.start());
    world.sandbox().server().scriptGameOutcomes({1, 1, 1}); // the server's hand: scissors, so rock wins 10

    auto *game = new KorCaiQuanViewController;
    world.tabs()->presentViewController(game, false);
    WebView *web = game->webView();
    QVERIFY(web);
    QSignalSpy loaded(web, &WebView::loadFinished);
    QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), kEngineTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(web->title(), QStringLiteral("Lumeno猜拳"), kEngineTimeoutMs);
    const qint64 before = world.serverAvailable();

    world.sandbox().script("/KorvexLumeno/viewJsp/cq/play", ScriptedReply::lostAfterEndpointRuns());
    QUrl page = web->url();
    page.setFragment("rock");
    QVERIFY(web->load(page));
    QTRY_VERIFY_WITH_TIMEOUT(world.serverAvailable() != before, kEngineTimeoutMs);
    // Either the engine resent the round and the page booked its answer, or the page saw no
    // answer: it says so and lets the player choose the same hand again.
    QTRY_VERIFY_WITH_TIMEOUT(world.storedAvailable() != before || !web->url().hasFragment(), kEngineTimeoutMs);
    if (world.storedAvailable() == before) {
        qInfo("the round was not resent by the engine; the player plays the same hand again");
        QVERIFY(web->load(page));
    }
    QTRY_COMPARE_WITH_TIMEOUT(world.storedAvailable(), before + 10, kEngineTimeoutMs);
    QCOMPARE(world.serverAvailable(), before + 10);
}

QTEST_MAIN(TestLostReplies)
#include "tst_lostreplies.moc"
