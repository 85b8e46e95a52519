#include "HostileReplies.h"
#include "SignedInWorld.h"
#include "UiTest.h"

#include "games/KorTigerMachineViewController.h"
#include "platform/NavigationController.h"
#include "platform/ScreenFactory.h"
#include "platform/SoundPlayerFake.h"
#include "platform/Timer.h"
#include "ui/KorUILabel.h"
#include "ui/MyTabBarViewController.h"

#include <QtTest>

using Hostile::FormAction;
using Motion = ViewController::MotionSubtype;
using Sandbox::ScriptedReply;

namespace {
constexpr int kHomeTab = 0;

// The slot machine as the game centre opens it, presented over the tab shell, for a player of
// level 2 with points to bet.
bool openSlotMachine(SignedInWorld &world)
{
    if (!Hostile::setBalance(world, 2, 200000))
        return false;
    world.tabs()->presentViewController(ScreenFactory::create("KorTigerMachineViewController"), false);
    auto *screen = qobject_cast<KorTigerMachineViewController *>(world.visibleScreen());
    if (!screen)
        return false;
    UiTest::reappear(screen);
    return true;
}

bool spin(SignedInWorld &world)
{
    auto *screen = qobject_cast<KorTigerMachineViewController *>(world.visibleScreen());
    return screen && UiTest::tap(screen->startButton());
}

// The coins shown are the stored balance, never a prize the reply did not carry.
void coinsAsStored(SignedInWorld &world, bool)
{
    auto *screen = qobject_cast<KorTigerMachineViewController *>(world.visibleScreen());
    QVERIFY(screen);
    QCOMPARE(screen->coinNum()->text(), QString::number(world.storedAvailable()));
}

// A shake screen pushed on the home tab, with its own opening requests answered.
bool openShake(SignedInWorld &world, const QString &className)
{
    if (!world.showTab(kHomeTab))
        return false;
    world.tabStack(kHomeTab)->pushViewController(ScreenFactory::create(className), false);
    return UiTest::screenName(world.visibleScreen()) == className && Hostile::settled();
}

bool openFreeShake(SignedInWorld &world) { return openShake(world, "KorFreeHaveAShakeViewController"); }
bool openPaidShake(SignedInWorld &world) { return openShake(world, "KorFuFeiYaoYiYaoViewController"); }

bool shake(SignedInWorld &) { return ViewController::sendMotionBegan(Motion::Shake); }

QList<FormAction> actions()
{
    return {
        {.endpoint = "users/yaoyaole", .prepare = openSlotMachine, .send = spin, .afterReply = coinsAsStored},
        {.endpoint = "finish_user_task_yaoyiyao", .prepare = openFreeShake, .send = shake},
        {.endpoint = "users/yaoyiyao", .prepare = openPaidShake, .send = shake},
    };
}
} // namespace

// The games' draws: whatever the service answers, no prize is booked on a failure, the stored
// account stays the signed-in one and the next spin or shake asks again.
class TestHostileFormsGames : public Hostile::FormSuite
{
    Q_OBJECT
public:
    TestHostileFormsGames()
        : FormSuite(actions(), 1000)
    {
    }

protected:
    void beforeAction(int row) override
    {
        RecordingSoundPlayer::install();
        // A prize announced later must not open over the next case's launch.
        Timer::setManual(row != 0);
    }
};

QTEST_MAIN(TestHostileFormsGames)
#include "tst_hostileforms_games.moc"
