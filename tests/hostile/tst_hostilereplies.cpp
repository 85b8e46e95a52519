#include "HostileReplies.h"
#include "SignedInWorld.h"
#include "UiTest.h"

#include "platform/NavigationController.h"
#include "platform/ScreenFactory.h"

#include <QtTest>

using Sandbox::ScriptedReply;

namespace {
// A screen that asks as soon as it is shown, pushed on a tab.
Hostile::Opening pushed(const char *endpoint, const char *screen, int tab)
{
    return {QString::fromLatin1(endpoint), tab, [screen, tab](SignedInWorld &world) {
                if (!world.showTab(tab))
                    return false;
                world.tabStack(tab)->pushViewController(ScreenFactory::create(QString::fromLatin1(screen)), false);
                return true;
            }};
}

const QList<Hostile::Opening> kOpenings = {
    pushed("public/day_user_tasks", "KorMissionKingViewController", 0),
    pushed("public/day_user_spread", "KorSpreadKingViewController", 0),
    pushed("userActiveCountByDay", "KorEverydayLivenessViewController", 0),
    pushed("users/level", "KorEverydaySignInViewController", 0),
    pushed("announcement", "KorHomePageViewController", 0),
    pushed("public/withdraws", "KorExchangeMainViewController", 1),
    pushed("public/chestTop30", "KorBoxRankViewController", 2),
    pushed("public/yaoyiyaoTop50", "KorYaoYiYaoRankViewController", 2),
    pushed("userTaskCountByDay", "KorFuFeiYaoYiYaoViewController", 2),
};

} // namespace

// Whatever the service answers, a screen that asked stays alive and answering, and what the
// application stored stays readable and keeps the signed-in account.
class TestHostileReplies : public Hostile::OpeningSuite
{
    Q_OBJECT
public:
    TestHostileReplies()
        : OpeningSuite(kOpenings)
    {
    }
};

QTEST_MAIN(TestHostileReplies)
#include "tst_hostilereplies.moc"
