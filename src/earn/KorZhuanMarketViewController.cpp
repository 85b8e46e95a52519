/*
 * Builds a fixed earn list that asks the server for nothing. initLists fills parallel lists of
 * titles, details, values, icons and addresses indexed by row, and the cell and selection handlers
 * read them by row number. loadView must run initLists before makeTableView and reloadData so that
 * the first load sees filled lists. The last two rows go to the activity centre and the game
 * centre, found by their position from the row count. Every other row opens a web view at the
 * row's address, titled with the row's title.
 */
#include "earn/KorZhuanMarketViewController.h"

#include "earn/KorTaskWebViewController.h"
#include "platform/Device.h"
#include "platform/Images.h"
#include "platform/NavigationController.h"
#include "platform/ScreenFactory.h"
#include "platform/TableCells.h"
#include "protocol/ApiNames.h"
#include "protocol/WebPages.h"
#include "store/AppConfig.h"
#include "ui/AppColors.h"
#include "ui/KorEarnPublicCell.h"
#include "ui/UiViewTop.h"

#include <QLabel>

using namespace Qt::StringLiterals;

LUMENO_REGISTER_SCREEN(KorZhuanMarketViewController)

namespace {
QString promotionPage(int id)
{
    // The address is the promotion page under the configured server root, then the id parameter
    // set to the decimal id, so id 7 ends in "=7".
    return WebPages::address(AppConfig::instance().serverRoot, WebPages::promotion) + u'?' + Param::id + u'='
           + QString::number(id);
}
} // namespace

KorZhuanMarketViewController::KorZhuanMarketViewController(QObject *parent)
    : EarnListViewController(parent)
{
}

void KorZhuanMarketViewController::initLists()
{
    const QStringList titles = {u"充话费"_s,         u"聚划算"_s,           u"天天特价"_s,
                                u"淘宝特卖"_s,       u"DHC免费索样"_s,      u"591结婚网婚博会免费"_s,
                                u"参加汽车调查"_s,   u"参与护肤产品调查"_s, u"注册调查通"_s,
                                u"获取丰泽优惠券"_s, u"参加英语学习计划"_s, u"有奖活动中心"_s,
                                u"游戏娱乐天地"_s};
    // Titles are keyed by the row number as text, "0" to "12". Clearing first keeps keys from an
    // earlier call from surviving.
    m_titleArr1.clear();
    for (int i = 0; i < titles.size(); ++i)
        m_titleArr1.insert(QString::number(i), titles.at(i));
    m_detailArr1 = {u"话费充值，方便快捷"_s,    u"每天精选团购好货"_s,     u"每天都有低价好货"_s,
                    u"品牌特卖，天天上新"_s,    u"填写地址免费领试用装"_s, u"登记领取婚博会门票"_s,
                    u"回答十道购车问题"_s,      u"回答护肤习惯问卷"_s,     u"注册会员并完善资料"_s,
                    u"领取一张门店优惠券"_s,    u"预约一节免费体验课"_s,   u"参与活动可以免费得Lumbi喔"_s,
                    u"参加有奖竞猜两万博百万"_s};
    // The first four entries are empty, so the four fixed-address rows show no value. The list has
    // the same 13 entries as the titles.
    m_valueArr1 = {{},         {},         {},        {},         u"30万+"_s, u"20万+"_s, u"10万+"_s,
                   u"10万+"_s, u"15万+"_s, u"5万+"_s, u"20万+"_s, u"90万+"_s, u"90万+"_s};
    m_imgName1 = {u"icon_renwu1.png"_s, u"icon_renwu2.png"_s,  u"icon_renwu3.png"_s,  u"icon_renwu4.png"_s,
                  u"icon_renwu5.png"_s, u"icon_renwu6.png"_s,  u"icon_renwu7.png"_s,  u"icon_renwu8.png"_s,
                  u"icon_renwu9.png"_s, u"icon_renwu10.png"_s, u"icon_renwu11.png"_s, u"icon_yaoyiyao.png"_s,
                  u"icon_laohuji.png"_s};
    // Rows 0 to 3 use these four addresses, and the promotion addresses follow in the order of
    // WebPages::promotionIds. A selection only opens a row that has an address here.
    m_urlArr = {u"https://chongzhi.taobao.com/"_s, u"https://ju.taobao.com/"_s, u"https://tejia.taobao.com/"_s,
                u"https://temai.taobao.com/"_s};
    for (const int id : WebPages::promotionIds)
        m_urlArr.append(promotionPage(id));
}

void KorZhuanMarketViewController::loadView()
{
    ViewController::loadView();
    // The top view is set up before the lists and the table are built.
    m_content = UiViewTop::initTopView(view(), u"做任务赚Lumbi(10万=1元)"_s);
    initLists();
    makeTableView();
    m_tableView1->reloadData();
}

TableViewCell *KorZhuanMarketViewController::cellForRowAtIndexPath(TableView *table, const IndexPath &indexPath)
{
    const int row = indexPath.row;
    // QList::value returns an empty value for a row past a list's end, so such a row gets no
    // image, detail or value instead of failing. Only row 0 has a red title.
    return rowCell(table, indexPath,
                   {.image = m_imgName1.value(row),
                    .detail = m_detailArr1.value(row),
                    .value = m_valueArr1.value(row),
                    .titleColour = row == 0 ? Qt::red : Qt::black});
}

void KorZhuanMarketViewController::didSelectRowAtIndexPath(TableView *table, const IndexPath &indexPath)
{
    // The table deselects the row itself after 0.2 s.
    const int count = numberOfRowsInSection(table, indexPath.section);
    const int row = indexPath.row;
    // The two centre rows are tested before the address range. With 13 rows, rows 11 and 12 always
    // open the centres, even if m_urlArr has entries at those indexes.
    if (row == count - 2)
        pushScreen(ScreenFactory::create(u"KorActivityCenterViewController"_s));
    else if (row == count - 1)
        pushScreen(ScreenFactory::create(u"KorGameCenterViewController"_s));
    else if (row >= 0 && row < m_urlArr.size())
        pushScreen(new KorTaskWebViewController(m_urlArr.at(row), m_titleArr1.value(QString::number(row))));
}

void KorZhuanMarketViewController::pushScreen(ViewController *screen)
{
    // The caller has just created the screen and nothing else holds it, so it is deleted when
    // there is no navigation controller to push it onto.
    if (NavigationController *nav = navigationController())
        nav->pushViewController(screen, true);
    else
        delete screen;
}
