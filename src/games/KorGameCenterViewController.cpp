/*
 * Lists the games of a fixed table in a plain table view and opens the chosen one over the tab
 * shell by its screen class name. loadView fills m_viewControllerArr from that table, so the row
 * count follows it, and each cell reads the same table by row. A tap first checks the user: a
 * visitor gets an alert whose button leads to account settings, and the last row is refused at
 * level 3 or below. Otherwise the named screen is presented, and on each appearance a row handed
 * over by another screen is selected as if tapped.
 */
#include "games/KorGameCenterViewController.h"

#include "app/AppNavigation.h"
#include "platform/Alert.h"
#include "platform/Background.h"
#include "platform/Device.h"
#include "platform/Images.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"
#include "platform/ScreenFactory.h"
#include "platform/TableCells.h"
#include "platform/ViewTag.h"
#include "store/JsonValue.h"
#include "store/KorBusinessContext.h"
#include "store/ScreenHandOffs.h"
#include "store/UserRecord.h"
#include "ui/KorEarnPublicCell.h"
#include "ui/MyTabBarViewController.h"

#include <QLabel>

using namespace Qt::StringLiterals;

LUMENO_REGISTER_SCREEN(KorGameCenterViewController)

namespace {
// One row: screen class name, title, icon file, detail line and value text, turned into QString
// only where used.
struct Game {
    const char16_t *screen;
    const char16_t *title;
    const char16_t *icon;
    const char16_t *detail;
    const char16_t *value;
};

// Array order is row order, so with six entries row 5 is the level-gated game.
constexpr Game kGames[] = {
    {u"KorTigerMachineViewController", u"Lumeno摇杆机", u"icon_laohuji.png", u"小赌怡情，大赌伤身，强赌灰飞烟灭",
     u"100万+"},
    {u"KorLittleChickenViewController", u"小黄鸡24小时陪聊", u"icon_xiaohuangji.png", u"寂寞的时候就来找小黄鸡聊天把！",
     u"-1000"},
    {u"KorGuessForRewordViewController", u"Lumeno有奖竞猜", u"icon_jingcai.png", u"两万博百万奖池千万Lumbi等你拿",
     u"999万+"},
    {u"KorStudentInteractViewController", u"学生互动广场", u"icon_hudong.png", u"聊天也有Lumbi拿，快来聊天吧",
     u"999万+"},
    {u"KorGuaGuaLeViewController", u"Lumeno刮刮乐", u"icon_guaguale.png", u"百分百中奖，最低1万最高50万Lumbi",
     u"999万+"},
    {u"KorCaiQuanViewController", u"Lumeno猜拳", u"shitou.png", u"玩家互猜，乐趣多多", u"100万+"},
};

const QColor kSelectedRow(255, 190, 50);
} // namespace

KorGameCenterViewController::KorGameCenterViewController(QObject *parent)
    : ViewController(parent)
{
}

void KorGameCenterViewController::loadView()
{
    ViewController::loadView();
    QWidget *content = UiViewTop::initTopView2(view(), u"游戏中心"_s, this);
    Background::set(view(), Qt::white);
    // Cleared first so that loading the view again leaves six names, not twelve, since the row
    // count is read from this list.
    m_viewControllerArr.clear();
    for (const Game &game : kGames)
        m_viewControllerArr << QString::fromUtf16(game.screen);

    const QSize screen = Device::instance().screenBounds();
    m_tableView = new TableView(TableView::Style::Plain, content);
    m_tableView->setObjectName(u"tableView"_s);
    ViewTag::set(m_tableView, kTableTag);
    m_tableView->setGeometry(0, 0, 320, screen.height() - 60);
    m_tableView->setRowHeight(kRowHeight);
    m_tableView->setSelectedBackgroundColor(kSelectedRow);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->reloadData();
}

void KorGameCenterViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // A number bound or a level gained elsewhere counts at once.
    KorBusinessContext &context = KorBusinessContext::sharedInstance();
    context.loadUserDic();
    // A row handed over from elsewhere opens as if tapped; with no table loaded nothing happens.
    const auto row = HandOff::GameCentreRow::taken();
    if (row && m_tableView) {
        const int index = int(*row);
        Log::write(u"选择的序号:%1"_s.arg(index));
        didSelectRowAtIndexPath(m_tableView, {0, index});
    }
}

int KorGameCenterViewController::numberOfRowsInSection(TableView *, int) { return int(m_viewControllerArr.size()); }

qreal KorGameCenterViewController::heightForRowAtIndexPath(TableView *, const IndexPath &) { return kRowHeight; }

TableViewCell *KorGameCenterViewController::cellForRowAtIndexPath(TableView *table, const IndexPath &indexPath)
{
    auto *cell = cellFor<KorEarnPublicCell>(table, indexPath);
    // A row outside kGames gets no texts or icon, only the accessory and the colour.
    if (indexPath.row >= 0 && indexPath.row < int(std::size(kGames))) {
        const Game &game = kGames[indexPath.row];
        cell->headImg()->setPixmap(Images::image(QString::fromUtf16(game.icon)));
        cell->titleLabel()->setText(QString::fromUtf16(game.title));
        cell->deltailLabel()->setText(QString::fromUtf16(game.detail));
        cell->valueLabel()->setText(QString::fromUtf16(game.value));
    }
    cell->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
    cell->setSelectedBackgroundColor(kSelectedRow);
    return cell;
}

void KorGameCenterViewController::didSelectRowAtIndexPath(TableView *table, const IndexPath &indexPath)
{
    // The table deselects the row itself after 0.2 s, alert or not.
    const UserRecord user = UserRecord::current();
    // Visitors are stopped before any row check; the QPointer keeps the alert's callback from
    // reaching a controller already gone.
    if (user.isVisitor()) {
        QPointer<KorGameCenterViewController> self(this);
        Alert::show(u"提示"_s, u"完善手机号（登录帐号）和密码才可以进入游戏哦！"_s, {u"马上完善帐号密码"_s},
                    [self](int) {
                        if (self)
                            self->alertViewClickedButton();
                    });
        return;
    }
    const int row = indexPath.row;
    // Uses the live row count, so the gate follows the list: with six rows, row 5 at level 3 shows
    // the notice, at level 4 it opens.
    if (row == numberOfRowsInSection(table, indexPath.section) - 1 && user.level() <= kLastRowLevel) {
        Alert::show(u"温馨提示"_s, u"等级需要3级以上,努力提升等级吧！"_s, {u"确定"_s});
        return;
    }
    // QStringList::value gives an empty name for a row out of range, such as a bad handed-over
    // index, and then nothing is presented.
    const QString className = m_viewControllerArr.value(row);
    if (!className.isEmpty())
        AppNavigation::presentOverTabs(className, true);
}

void KorGameCenterViewController::alertViewClickedButton()
{
    // Without a navigation controller the alert's button does nothing.
    if (NavigationController *nav = navigationController())
        nav->pushViewController(ScreenFactory::create(u"KorAccountSettingViewController"_s), true);
}

void KorGameCenterViewController::backAction()
{
    // Pops only when inside a navigation controller.
    if (NavigationController *nav = navigationController())
        nav->popViewController(true);
}
