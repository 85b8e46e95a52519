#include "HostileReplies.h"
#include "SignedInWorld.h"
#include "UiTest.h"

#include "account/KorMineMainViewController.h"
#include "account/KorOtherViewController.h"
#include "platform/NavigationController.h"
#include "platform/TableView.h"
#include "platform/TableViewCell.h"
#include "platform/ViewTag.h"

#include <QtTest>

using Sandbox::ScriptedReply;

namespace {
constexpr int kMineTab = 3;
constexpr int kMoreTab = KorOtherViewController::kTabIndex;

// The rankings row of the "more" tab: the four boards each ask for their list.
Hostile::Opening board(const char *endpoint)
{
    return {QString::fromLatin1(endpoint), kMoreTab, [](SignedInWorld &world) {
                auto *more = world.showTab<KorOtherViewController>(kMoreTab);
                if (!more)
                    return false;
                TableView *table = more->tableView2();
                table->scrollToRowAtIndexPath(KorOtherViewController::kRankings, false);
                return UiTest::tap(table->cellForRowAtIndexPath(KorOtherViewController::kRankings));
            }};
}

// The records container opened from the mine tab's header, on its first page (my data).
KorMineMainViewController *openRecords(SignedInWorld &world)
{
    QWidget *mine = world.showTab(kMineTab) ? world.tabRoot<ViewController>(kMineTab)->view() : nullptr;
    if (!mine || !UiTest::tap(UiTest::find(mine, "arrowButton")))
        return nullptr;
    return qobject_cast<KorMineMainViewController *>(world.tabStack(kMineTab)->topViewController());
}

// A page of the records container, reached by a tap on its name in the strip.
Hostile::Opening recordPage(const char *endpoint, int page)
{
    return {QString::fromLatin1(endpoint), kMineTab, [page](SignedInWorld &world) {
                KorMineMainViewController *records = openRecords(world);
                return records && UiTest::tap(ViewTag::find(records->tabView(), page + 1));
            }};
}

const QList<Hostile::Opening> kOpenings = {
    board("public/level_ranking"),
    board("public/point_ranking"),
    board("public/referer_ranking"),
    board("public/all_point_ranking"),
    recordPage("list_user_tasks", 1),
    recordPage("list_withdraws", 2),
    recordPage("users/new_referers", 3),
    // my data, the container's first page, refreshed by its button
    {"users/refresh", kMineTab,
     [](SignedInWorld &world) {
         KorMineMainViewController *records = openRecords(world);
         return records && UiTest::tap(UiTest::find(records->view(), "refreshBtn"));
     }},
};
} // namespace

// The ranking boards and the pages of the records container: whatever the service answers
// for their lists, the application stays alive and answering and keeps what it stored.
class TestHostileLists : public Hostile::OpeningSuite
{
    Q_OBJECT
public:
    TestHostileLists()
        : OpeningSuite(kOpenings)
    {
    }
};

QTEST_MAIN(TestHostileLists)
#include "tst_hostilelists.moc"
