#include "FormSteps.h"
#include "HostileReplies.h"
#include "SignedInWorld.h"
#include "TestParts.h"
#include "UiTest.h"

#include "earn/KorEverydayLivenessViewController.h"
#include "earn/KorEverydaySignInViewController.h"
#include "earn/KorGetInvitationViewController.h"
#include "earn/KorQuDao2ViewController.h"
#include "earn/model/PendingScoreReports.h"
#include "exchange/KorExchangeDetailViewController.h"
#include "net/HttpUtil.h"
#include "platform/Alert.h"
#include "platform/Clock.h"
#include "platform/NavigationController.h"
#include "platform/ScreenFactory.h"
#include "platform/SoundPlayerFake.h"
#include "platform/Timer.h"
#include "platform/UserDefaults.h"
#include "platform/sdk/OfferWallFake.h"
#include "protocol/Saturating.h"
#include "store/DataUtil.h"
#include "store/KorBusinessContext.h"
#include "ui/KorUITextField.h"

#include <QtTest>
#include <limits>

using Hostile::FormAction;
using Sandbox::ScriptedReply;

using namespace Steps;

namespace {
void noOrderShown(SignedInWorld &world, bool success)
{
    if (success)
        return;
    QVERIFY(orderForm(world));
    QVERIFY(!orderSuccessAlert(world));
}

void reportKeptUnlessSettled(SignedInWorld &, bool success)
{
    QCOMPARE(PendingScoreReports::all().size(), success ? 0 : 1);
}

void reportSettled(SignedInWorld &) { QTRY_VERIFY(PendingScoreReports::all().isEmpty()); }

QList<FormAction> actions()
{
    return {
        {.endpoint = "withdraws", .prepare = openOrderForm, .send = placeOrder, .afterReply = noOrderShown},
        {.endpoint = "finish_user_task_sharewx",
         .prepare = openFormAndOrder,
         .send = shareOrder,
         .again = orderAndShareAgain},
        {.endpoint = "finish_user_task_sign", .prepare = openSignIn, .send = signIn},
        {.endpoint = "finish_user_task_level",
         .prepare = openGifts,
         .send = claimGift,
         .good = ScriptedReply::json(R"({"point":1000000})")},
        {.endpoint = "finish_user_task_1001",
         .prepare = openLiveness,
         .send = claimLiveness,
         .good = ScriptedReply::json(R"({"point":100000})")},
        {.endpoint = "finish_user_task_referer", .prepare = openInviter, .send = sendInviterCode},
        {.endpoint = "finish_user_task_1001",
         .prepare = showWalls,
         .send = wallFindsPoints,
         .again = openAnotherWall,
         .afterReply = reportKeptUnlessSettled,
         .afterRetry = reportSettled},
    };
}

const QStringList kActionNames = {"order",          "share reward", "sign-in",          "level gift",
                                  "liveness claim", "inviter code", "wall score report"};

bool openShake(SignedInWorld &world, const QString &className)
{
    RecordingSoundPlayer::install();
    // The prize's announcement must not open over the next case's launch.
    Timer::setManual(true);
    return openDaily(world, className);
}

bool openFreeShake(SignedInWorld &world) { return openShake(world, "KorFreeHaveAShakeViewController"); }
bool openPaidShake(SignedInWorld &world) { return openShake(world, "KorFuFeiYaoYiYaoViewController"); }

bool shake(SignedInWorld &) { return ViewController::sendMotionBegan(ViewController::MotionSubtype::Shake); }

// The login points are asked for as the home tab appears after a login.
bool awaitLoginPoints(SignedInWorld &world)
{
    DataUtil::wrtiteInteger(1, "is_login_point");
    return world.showTab(kEarnTab);
}

bool showHomeTab(SignedInWorld &world) { return world.showTab(0); }

KorQuDao2ViewController *shownWall(SignedInWorld &world)
{
    return qobject_cast<KorQuDao2ViewController *>(world.visibleScreen());
}

// Wall 212 opened from its channel screen: the screen asks for its points when shown again.
bool openWall212(SignedInWorld &world)
{
    if (!showWalls(world) || !openWall(world, "212"))
        return false;
    KorQuDao2ViewController *screen = shownWall(world);
    return screen && UiTest::tap(screen->appListBtn());
}

bool backToTheWall(SignedInWorld &world)
{
    KorQuDao2ViewController *screen = shownWall(world);
    if (!screen)
        return false;
    UiTest::reappear(screen);
    return true;
}

// How a reward's "point" reaches the record.
enum class Rule {
    Earned,     // 0 books 0 and counts the task
    PointsOnly, // only points count a task (the login points, a wall's point query)
    NetOfPrice, // the paid shake: the price taken off, so a negative books too
};

// Every way a reward reaches the balance, and the reward's own reply.
struct RewardPath {
    const char *name;
    Rule rule;
    Hostile::FormAction action;
};

QList<RewardPath> rewardPaths()
{
    return {
        {"sign-in", Rule::Earned, {.endpoint = "finish_user_task_sign", .prepare = openSignIn, .send = signIn}},
        {"level gift", Rule::Earned, {.endpoint = "finish_user_task_level", .prepare = openGifts, .send = claimGift}},
        {"liveness",
         Rule::Earned,
         {.endpoint = "finish_user_task_1001", .prepare = openLiveness, .send = claimLiveness}},
        {"free shake",
         Rule::Earned,
         {.endpoint = "finish_user_task_yaoyiyao", .prepare = openFreeShake, .send = shake}},
        {"paid shake", Rule::NetOfPrice, {.endpoint = "users/yaoyiyao", .prepare = openPaidShake, .send = shake}},
        {"share",
         Rule::Earned,
         {.endpoint = "finish_user_task_sharewx", .prepare = openFormAndOrder, .send = shareOrder}},
        {"login",
         Rule::PointsOnly,
         {.endpoint = "select/point/login", .prepare = awaitLoginPoints, .send = showHomeTab}},
        {"inviter code",
         Rule::Earned,
         {.endpoint = "finish_user_task_referer", .prepare = openInviter, .send = sendInviterCode}},
        {"wall report",
         Rule::Earned,
         {.endpoint = "finish_user_task_1001", .prepare = showWalls, .send = wallFindsPoints}},
        {"wall query", Rule::PointsOnly, {.endpoint = "select/point", .prepare = openWall212, .send = backToTheWall}},
    };
}

constexpr qint64 kToTheTop = std::numeric_limits<qint64>::max();

// What a reply does to the record: the points booked (kToTheTop: up to the largest balance, and
// no further) and whether the task is counted.
struct Outcome {
    qint64 booked;
    bool counted;
};
constexpr Outcome kNothing{0, false};
} // namespace

// Forms and taps that earn or spend points: whatever the service answers, nothing is gained on
// a failure, the stored account stays the signed-in one and the user can try again.
class TestHostileFormsRewards : public Hostile::FormSuite
{
    Q_OBJECT
public:
    TestHostileFormsRewards()
        : FormSuite(actions(), 3, kActionNames)
    {
    }

private slots:
    void rewardPoint_data();
    void rewardPoint();
};

void TestHostileFormsRewards::rewardPoint_data()
{
    QTest::addColumn<int>("path");
    QTest::addColumn<QByteArray>("point"); // the member as the reply carries it, if at all
    QTest::addColumn<qint64>("booked");
    QTest::addColumn<bool>("counted");
    struct Point {
        const char *name;
        QByteArray member;
        Outcome earned, pointsOnly, netOfPrice; // by the path's rule
    };
    const qint64 lowest = std::numeric_limits<qint64>::min();
    const QList<Point> points = {
        {"300", R"("point":300,)", {300, true}, {300, true}, {300, true}},
        {"zero", R"("point":0,)", {0, true}, kNothing, {0, true}},
        {"zero as text", R"("point":"0",)", {0, true}, kNothing, {0, true}},
        {"negative", R"("point":-100000,)", kNothing, kNothing, {-100000, true}},
        {"the lowest 64-bit number", R"("point":-9223372036854775808,)", kNothing, kNothing, {lowest, true}},
        {"huge", R"("point":1e30,)", {kToTheTop, true}, {kToTheTop, true}, {kToTheTop, true}},
        {"text", R"("point":"lots",)", kNothing, kNothing, kNothing},
        {"missing", "", kNothing, kNothing, kNothing},
    };
    const QList<RewardPath> paths = rewardPaths();
    int rows = 0;
    for (int n = 0; n < paths.size(); ++n)
        for (const Point &p : points)
            if (TestParts::takes(rows++)) {
                const Outcome o = paths[n].rule == Rule::Earned       ? p.earned
                                  : paths[n].rule == Rule::PointsOnly ? p.pointsOnly
                                                                      : p.netOfPrice;
                QTest::addRow("%s: %s", paths[n].name, p.name) << n << p.member << o.booked << o.counted;
            }
}

// A reward never takes points away: the server's "point" is booked only when it is a number,
// and not a negative one, whatever else the reply says; a reward of 0 counts its task unless
// the reward is the points themselves. The paid shake's "point" is net of its price.
void TestHostileFormsRewards::rewardPoint()
{
    QFETCH(int, path);
    QFETCH(QByteArray, point);
    QFETCH(qint64, booked);
    QFETCH(bool, counted);
    const Hostile::FormAction action = rewardPaths().at(path).action;
    Timer::setManual(false);
    const auto world = Hostile::startWorld(action.account);
    QVERIFY(world);
    QVERIFY2(action.prepare(*world), "the screen was not ready");
    QVERIFY(Hostile::settled());
    const qint64 available = world->storedAvailable();
    const qint64 tasks = world->storedNumber("tasks_count");
    const qsizetype before = world->sent(action.endpoint).size();
    world->sandbox().script(action.endpoint, ScriptedReply::json("{" + point + R"("isDouble":0,"title":"奖品"})"));
    QVERIFY2(action.send(*world), "the request could not be sent");
    QTRY_VERIFY(world->sent(action.endpoint).size() > before);
    QVERIFY(Hostile::settled());
    QCOMPARE(world->storedAvailable(), booked == kToTheTop ? kToTheTop : Saturating::add(available, booked));
    QCOMPARE(world->storedNumber("tasks_count"), tasks + (counted ? 1 : 0));
    Hostile::closeAlerts();
    Timer::setManual(false);
}

QTEST_MAIN(TestHostileFormsRewards)
#include "tst_hostileforms_rewards.moc"
