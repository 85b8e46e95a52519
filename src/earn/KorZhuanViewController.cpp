/*
 * Shows the earn list from the stored task list and asks the server for a fresh list at most once
 * every kRefetchSecs. loadView fills the fixed icon, detail and value lists (init2), sets up the
 * top view, then calls system_offer, which shows the stored list at once and may send the request.
 * httpOk stores a usable reply and rebuilds the rows. init_table_view rebuilds the titles and
 * m_rowTasks from Task's stored keys and creates the table only the first time. Row 0 is the
 * invitation, rows 1 to n are the tasks, and rows n + 1 and n + 2 are the activity and game
 * centres, which the cell and selection handlers find by their position from the row count.
 */
#include "earn/KorZhuanViewController.h"

#include "earn/KorQuDao2ViewController.h"
#include "net/HttpUtil.h"
#include "platform/Clock.h"
#include "platform/Device.h"
#include "platform/Images.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"
#include "platform/ScreenFactory.h"
#include "platform/TableCells.h"
#include "platform/TextNumber.h"
#include "platform/ViewTag.h"
#include "protocol/ApiNames.h"
#include "store/DataUtil.h"
#include "ui/AppColors.h"
#include "ui/KorEarnPublicCell.h"
#include "ui/UiViewTop.h"

#include <QLabel>

using namespace Qt::StringLiterals;

LUMENO_REGISTER_SCREEN(KorZhuanViewController)

namespace {
// Storage key for the time of the last fetch, kept as seconds since the epoch in text.
const QString kOfferTime = u"system_offer_time"_s;
// Entry 5 of the fixed lists stands in for rows past their end.
constexpr int kFallbackEntry = 5;
} // namespace

KorZhuanViewController::KorZhuanViewController(QObject *parent)
    : EarnListViewController(parent)
{
}

void KorZhuanViewController::init2()
{
    m_titleArr1.clear();
    // Title "0" is set only here; init_table_view carries it over each time it rebuilds the
    // titles.
    m_titleArr1.insert(u"0"_s, u"邀请好友一起赚吧"_s);
    const QString nine = u"推荐指数:★★★★★★★★★"_s;
    const QString eight = u"推荐指数:★★★★★★★★"_s;
    const QString seven = u"推荐指数:★★★★★★★"_s;
    m_detailArr1 = {u"邀请奖励20万Lumbi＋35%任务分成"_s,
                    nine,
                    eight,
                    nine,
                    eight,
                    eight,
                    nine,
                    nine,
                    seven,
                    seven,
                    seven,
                    seven,
                    seven,
                    seven,
                    seven,
                    seven,
                    u"参与活动可以免费得Lumbi喔"_s,
                    u"参加有奖竞猜两万博百万"_s};
    // This list has 17 entries while the icon and detail lists have 18. A value therefore falls
    // back to entry 5 on its own size: row 17 takes icon and detail 17 but value 5.
    m_valueArr1 = {u"100万+"_s, u"50万+"_s, u"98万+"_s, u"50万+"_s, u"80万+"_s, u"65万+"_s,
                   u"60万+"_s,  u"60万+"_s, u"68万+"_s, u"87万+"_s, u"90万+"_s, u"90万+"_s,
                   u"90万+"_s,  u"90万+"_s, u"90万+"_s, u"98万+"_s, u"98万+"_s};
    m_imgName1 = {u"icon_zhaopin.png"_s, u"icon_renwu1.png"_s, u"icon_renwu2.png"_s,  u"icon_renwu3.png"_s,
                  u"icon_renwu4.png"_s,  u"icon_renwu5.png"_s, u"icon_renwu6.png"_s,  u"icon_renwu7.png"_s,
                  u"icon_renwu8.png"_s,  u"icon_renwu9.png"_s, u"icon_renwu10.png"_s, u"icon_renwu11.png"_s,
                  u"icon_renwu12.png"_s, u"icon_renwu1.png"_s, u"icon_renwu2.png"_s,  u"icon_renwu4.png"_s,
                  u"icon_renwu3.png"_s,  u"icon_renwu8.png"_s};
}

void KorZhuanViewController::loadView()
{
    ViewController::loadView();
    init2();
    m_content = UiViewTop::initTopView(view(), u"做任务赚Lumbi(10万=1元)"_s);
    system_offer();
}

void KorZhuanViewController::system_offer()
{
    const qint64 now = Clock::currentSecsSinceEpoch();
    const auto stamp = DataUtil::readString(kOfferTime);
    // The stored list is shown at once; a fresh one replaces it when it arrives.
    init_table_view();
    // The stored stamp is read as its leading integer. With a stamp of 1000, a call at 1250 (250 s
    // later) skips the fetch, while a call at 1300 (300 s later) sends one. A missing stamp always
    // fetches.
    if (stamp && now - TextNumber::leadingInteger(*stamp) < kRefetchSecs)
        return;
    // The stamp is written before sending, so the interval counts from the attempt. A failed
    // request also waits the full 300 s before the next one.
    DataUtil::wrtiteString(QString::asprintf("%lld", static_cast<long long>(now)), kOfferTime);
    HttpUtil::get(Api::tasksIos, this).quiet().send();
}

void KorZhuanViewController::httpOk(const HttpResult &result)
{
    // Replies to other requests made with this delegate are ignored.
    if (result.resultType != Api::tasksIos)
        return;
    if (Task::storeReply(result.resultStr))
        init_table_view();
    else
        Log::write(Api::tasksIos + u": no usable list, the stored one stays"_s);
}

void KorZhuanViewController::init_table_view()
{
    const QStringList keys = Task::getTaskKeys();
    const QMap<QString, Task> tasks = Task::getTaskList().value_or(QMap<QString, Task>());
    // The invitation title is saved before the clear and put back under "0", so it survives every
    // rebuild.
    const QString invite = m_titleArr1.value(u"0"_s);
    m_titleArr1.clear();
    m_titleArr1.insert(u"0"_s, invite);
    m_rowTasks.clear();
    for (int i = 0; i < keys.size(); ++i) {
        // A key missing from the map still takes a row, with a default-constructed Task and its
        // title.
        const Task task = tasks.value(keys.at(i));
        m_rowTasks.append(task);
        m_titleArr1.insert(QString::number(i + 1), task.title);
    }
    const int n = int(keys.size());
    // With n = 3 tasks the title keys run "0" to "5", and the centres take "4" and "5".
    m_titleArr1.insert(QString::number(n + 1), u"有奖活动中心"_s);
    m_titleArr1.insert(QString::number(n + 2), u"游戏娱乐天地"_s);

    // The table is made and tagged only on the first call; later calls reuse it and only reload
    // it.
    if (!m_tableView1) {
        makeTableView();
        ViewTag::set(m_tableView1, kTableTag);
    }
    m_tableView1->reloadData();
}

TableViewCell *KorZhuanViewController::cellForRowAtIndexPath(TableView *table, const IndexPath &indexPath)
{
    // Configured every time: a refreshed list may give a row a different task.
    const int row = indexPath.row;
    const int count = numberOfRowsInSection(table, indexPath.section);
    Row shown;
    // The centre rows are tested first, so they take their fixed look whatever the fixed lists
    // hold at those indexes.
    if (row == count - 1) {
        shown = {
            .image = u"icon_laohuji.png"_s, .detail = u"参加有奖竞猜两万博百万"_s, .value = {}, .titleColour = Qt::red};
    } else if (row == count - 2) {
        shown = {.image = u"icon_yaoyiyao.png"_s,
                 .detail = u"参与活动可以免费得Lumbi喔"_s,
                 .value = {},
                 .titleColour = Qt::red};
    } else {
        // Rows past the end of the icon list borrow entry 5. For example, row 20 shows icon and
        // detail 5.
        const int entry = row < m_imgName1.size() ? row : kFallbackEntry;
        shown = {.image = m_imgName1.value(entry),
                 .detail = m_detailArr1.value(entry),
                 .value = m_valueArr1.value(row < m_valueArr1.size() ? row : kFallbackEntry),
                 .titleColour = row == 0 ? Qt::red : Qt::black};
    }
    return rowCell(table, indexPath, shown);
}

void KorZhuanViewController::didSelectRowAtIndexPath(TableView *table, const IndexPath &indexPath)
{
    // The table deselects the row itself after 0.2 s.
    const int count = numberOfRowsInSection(table, indexPath.section);
    const int row = indexPath.row;
    // Row 0 is tested before the centre rows, so it always opens the invitation screen.
    if (row == 0)
        pushScreen(u"KorShare3ViewController"_s);
    else if (row == count - 2)
        pushScreen(u"KorActivityCenterViewController"_s);
    else if (row == count - 1)
        pushScreen(u"KorGameCenterViewController"_s);
    else
        openTask(row);
}

void KorZhuanViewController::openTask(int row)
{
    // Row r maps to task r - 1. Rows outside 1 to the number of tasks, such as a stale row after a
    // refresh, do nothing.
    if (row < 1 || row > m_rowTasks.size())
        return;
    const Task &task = m_rowTasks.at(row - 1);
    const WallChannel channel = WallChannel::choose(task.key, task, row);
    if (NavigationController *nav = navigationController())
        nav->pushViewController(new KorQuDao2ViewController(channel), true);
}

void KorZhuanViewController::pushScreen(const QString &className)
{
    // Without a navigation controller no screen is created.
    if (NavigationController *nav = navigationController())
        nav->pushViewController(ScreenFactory::create(className), true);
}
