#include "HostileReplies.h"
#include "SignedInWorld.h"
#include "UiTest.h"

#include "account/KorOtherViewController.h"
#include "earn/KorHomePageViewController.h"
#include "earn/KorQuDao2ViewController.h"
#include "platform/NavigationController.h"
#include "platform/TableView.h"
#include "platform/TableViewCell.h"
#include "store/DataUtil.h"

#include <QtTest>

using Sandbox::ScriptedReply;

namespace {
constexpr int kHomeTab = 0;
constexpr int kEarnTab = 2;
constexpr int kMoreTab = KorOtherViewController::kTabIndex;

// The home tab shown anew, after `prepare` set what its appearance reads.
bool showHome(SignedInWorld &world, const std::function<void()> &prepare)
{
    if (!world.showTab(1))
        return false;
    prepare();
    return world.showTab(kHomeTab) != nullptr;
}

// The offer wall opened from its channel and closed again: the channel asks for the wall's
// points when it shows once more.
bool backFromAWall(SignedInWorld &world)
{
    if (!world.showTab(kEarnTab))
        return false;
    DataUtil::wrtiteString(QStringLiteral("223"), "taskId");
    DataUtil::wrtiteString(QStringLiteral("渠道223"), "taskName");
    DataUtil::wrtiteInteger(1, "currentIndex");
    auto *channel = new KorQuDao2ViewController;
    world.tabStack(kEarnTab)->pushViewController(channel, false);
    if (!UiTest::tap(channel->appListBtn()))
        return false;
    NavigationController *root = world.root();
    root->finishTransition();
    if (!UiTest::tap(UiTest::find(root->topViewController(), "closeWallButton")))
        return false;
    root->finishTransition();
    return true;
}

bool tapMoreRow(SignedInWorld &world, const IndexPath &row)
{
    auto *more = world.showTab<KorOtherViewController>(kMoreTab);
    if (!more)
        return false;
    more->tableView2()->scrollToRowAtIndexPath(row, false);
    return UiTest::tap(more->tableView2()->cellForRowAtIndexPath(row));
}

const QList<Hostile::Opening> kOpenings = {
    {"select/point/login", kHomeTab,
     [](SignedInWorld &world) { return showHome(world, [] { DataUtil::wrtiteInteger(1, "is_login_point"); }); }},
    {"taskActivity", kHomeTab,
     [](SignedInWorld &world) { return showHome(world, [] { DataUtil::removeString("taskActivity"); }); }},
    // Nothing in the application stores a push token; one stored, the home tab sends it.
    {"apipush_inserttoken", kHomeTab,
     [](SignedInWorld &world) {
         DataUtil::wrtiteString(QStringLiteral("token"), "deviceToken");
         auto *home = world.showTab<KorHomePageViewController>(kHomeTab);
         if (!home)
             return false;
         home->insertDeviceToken();
         return true;
     }},
    {"tasks/ios", kEarnTab,
     [](SignedInWorld &world) {
         DataUtil::removeString("system_offer_time");
         return world.showTab(kEarnTab) != nullptr;
     }},
    {"select/point", kEarnTab, backFromAWall},
    {"findCurrentPoint", kMoreTab,
     [](SignedInWorld &world) { return tapMoreRow(world, KorOtherViewController::kTodayEarnings); }},
};
} // namespace

// The home, earn and "more" tabs: whatever the service answers the requests their screens send
// as they open, the application stays alive and answering and keeps what it stored.
class TestHostileTabs : public Hostile::OpeningSuite
{
    Q_OBJECT
public:
    TestHostileTabs()
        : OpeningSuite(kOpenings)
    {
    }
};

QTEST_MAIN(TestHostileTabs)
#include "tst_hostiletabs.moc"
