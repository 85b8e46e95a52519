#include "FormSteps.h"
#include "HostileReplies.h"
#include "SignedInWorld.h"
#include "TestParts.h"
#include "UiTest.h"

#include "earn/KorEverydayLivenessViewController.h"
#include "earn/KorEverydaySignInViewController.h"
#include "earn/KorGetInvitationViewController.h"
#include "earn/KorQuDao2ViewController.h"
#include "earn/PendingScoreReports.h"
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
    KorExchangeDetailViewController *form = orderForm(world);
    QVERIFY(form);
    QVERIFY(!form->successAlert());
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

bool openFreeShake(SignedInWorld &world)
{
    RecordingSoundPlayer::install();
    // The prize's announcement must not open over the next case's launch.
    Timer::setManual(true);
    return openDaily(world, "KorFreeHaveAShakeViewController");
}

bool shake(SignedInWorld &) { return ViewController::sendMotionBegan(ViewController::MotionSubtype::Shake); }

// The login points are asked for as the home tab appears after a login.
bool awaitLoginPoints(SignedInWorld &world)
{
    DataUtil::wrtiteInteger(1, "is_login_point");
    return world.showTab(kEarnTab);
}

bool showHomeTab(SignedInWorld &world) { return world.showTab(0); }

// Every way a reward reaches the balance, and the reward's own reply.
struct RewardPath {
    const char *name;
    Hostile::FormAction action;
};

QList<RewardPath> rewardPaths()
{
    return {
        {"sign-in", {.endpoint = "finish_user_task_sign", .prepare = openSignIn, .send = signIn}},
        {"level gift", {.endpoint = "finish_user_task_level", .prepare = openGifts, .send = claimGift}},
        {"liveness", {.endpoint = "finish_user_task_1001", .prepare = openLiveness, .send = claimLiveness}},
        {"free shake", {.endpoint = "finish_user_task_yaoyiyao", .prepare = openFreeShake, .send = shake}},
        {"share", {.endpoint = "finish_user_task_sharewx", .prepare = openFormAndOrder, .send = shareOrder}},
        {"login", {.endpoint = "select/point/login", .prepare = awaitLoginPoints, .send = showHomeTab}},
        {"inviter code", {.endpoint = "finish_user_task_referer", .prepare = openInviter, .send = sendInviterCode}},
        {"wall", {.endpoint = "finish_user_task_1001", .prepare = showWalls, .send = wallFindsPoints}},
    };
}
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
    void rewardBooksOnlyAPositivePoint_data();
    void rewardBooksOnlyAPositivePoint();
};

void TestHostileFormsRewards::rewardBooksOnlyAPositivePoint_data()
{
    QTest::addColumn<int>("path");
    QTest::addColumn<QByteArray>("point");
    QTest::addColumn<qint64>("booked"); // -1: up to the largest balance, and no further
    const QList<std::tuple<const char *, QByteArray, qint64>> points = {
        {"300", "300", 300},  {"negative", "-100000", 0},
        {"zero", "0", 0},     {"the lowest 64-bit number", "-9223372036854775808", 0},
        {"huge", "1e30", -1}, {"text", R"("lots")", 0},
    };
    const QList<RewardPath> paths = rewardPaths();
    int rows = 0;
    for (int n = 0; n < paths.size(); ++n)
        for (const auto &[name, point, booked] : points)
            if (TestParts::takes(rows++))
                QTest::addRow("%s: %s", paths[n].name, name) << n << point << booked;
}

// A reward never takes points away: the server's "point" is booked only when it is a positive
// number, whatever else the reply says.
void TestHostileFormsRewards::rewardBooksOnlyAPositivePoint()
{
    QFETCH(int, path);
    QFETCH(QByteArray, point);
    QFETCH(qint64, booked);
    const Hostile::FormAction action = rewardPaths().at(path).action;
    Timer::setManual(false);
    const auto world = Hostile::startWorld(action.account);
    QVERIFY(world);
    QVERIFY2(action.prepare(*world), "the screen was not ready");
    QVERIFY(Hostile::settled());
    const qint64 available = world->storedAvailable();
    const qint64 tasks = world->storedNumber("tasks_count");
    const qsizetype before = world->sent(action.endpoint).size();
    world->sandbox().script(action.endpoint,
                            ScriptedReply::json(R"({"point":)" + point + R"(,"isDouble":0,"title":"奖品"})"));
    QVERIFY2(action.send(*world), "the request could not be sent");
    QTRY_VERIFY(world->sent(action.endpoint).size() > before);
    QVERIFY(Hostile::settled());
    QCOMPARE(world->storedAvailable(), booked < 0 ? std::numeric_limits<qint64>::max() : available + booked);
    QCOMPARE(world->storedNumber("tasks_count"), tasks + (booked != 0 ? 1 : 0));
    Hostile::closeAlerts();
    Timer::setManual(false);
}

QTEST_MAIN(TestHostileFormsRewards)
#include "tst_hostileforms_rewards.moc"
