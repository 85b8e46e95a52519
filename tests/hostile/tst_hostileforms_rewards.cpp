#include "FormSteps.h"
#include "HostileReplies.h"
#include "SignedInWorld.h"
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
#include "platform/UserDefaults.h"
#include "platform/sdk/OfferWallFake.h"
#include "store/DataUtil.h"
#include "store/KorBusinessContext.h"
#include "ui/KorUITextField.h"

#include <QtTest>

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
};

QTEST_MAIN(TestHostileFormsRewards)
#include "tst_hostileforms_rewards.moc"
