/*
 * Shows the task centre as a plain table with one row per kRows entry: a sign-in row, a shake row
 * and eight offer-wall channels. The screen is its own data source and delegate. The walls-closed
 * flag in user defaults is read each time the row count or footer height is asked for; while it is
 * set, the table is cut to the first two rows and no footer is added. Tapping either of the first
 * two rows pushes a screen, and any other row hands its channel index off.
 */
#include "earn/KorMissionCenterViewController.h"

#include "platform/Device.h"
#include "platform/Images.h"
#include "platform/NavigationController.h"
#include "platform/ScreenFactory.h"
#include "platform/TableCells.h"
#include "platform/UserDefaults.h"
#include "store/KorBusinessContext.h"
#include "store/ScreenHandOffs.h"
#include "ui/AppColors.h"
#include "ui/KorEarnPublicCell.h"

#include <QEvent>
#include <QLabel>

using namespace Qt::StringLiterals;

LUMENO_REGISTER_SCREEN(KorMissionCenterViewController)

namespace {
struct Row {
    const char16_t *title;
    const char16_t *detail;
    const char16_t *value;
};
// Ten rows, matching kAllRows. cellForRowAtIndexPath indexes this table directly by row.
const Row kRows[] = {
    {u"每日签到升级送礼包", u"签到领取3千Lumbi+等级礼包", u"50万+"},
    {u"免费摇一摇抽奖(每天1次)", u"每天摇一摇，免费送你2毛", u"+2万"},
    {u"体验应用赚Lumbi渠道一", u"单任务10万Lumbi，精品软件任务多", u"98万+"},
    {u"体验应用赚Lumbi渠道二", u"免费精品，单任务Lumbi多", u"50万+"},
    {u"体验应用赚Lumbi渠道三", u"官方推荐渠道，精品多多", u"80万+"},
    {u"体验应用赚Lumbi渠道四", u"单任务10万Lumbi，需要有sd卡", u"65万+"},
    {u"体验应用赚Lumbi渠道五", u"精品应用推荐单任务10万+", u"60万+"},
    {u"体验应用赚Lumbi渠道六", u"任务每天更新，百万Lumbi赚不停", u"60万+"},
    {u"体验应用赚Lumbi渠道七", u"单任务Lumbi高，都是好玩的游戏！", u"68万+"},
    {u"体验应用赚Lumbi渠道八", u"游戏任务3万Lumbi，签到送6千", u"87万+"},
};
const QString kWallsClosedFlag = u"kCloseMyWallSuccess"_s;
} // namespace

KorMissionCenterViewController::KorMissionCenterViewController(QObject *parent)
    : ViewController(parent)
{
}

void KorMissionCenterViewController::loadView()
{
    ViewController::loadView();
    m_tableView = new TableView(TableView::Style::Plain, view());
    m_tableView->setObjectName(u"tableView"_s);
    m_tableView->setSelectedBackgroundColor(AppColors::selectedRow());
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    // Sized once to the view here; eventFilter resizes it again whenever a Resize of its parent
    // reaches the filter.
    m_tableView->setGeometry(view()->rect());
}

bool KorMissionCenterViewController::eventFilter(QObject *watched, QEvent *event)
{
    // The table fills the page whatever size the pager gives it.
    if (event->type() == QEvent::Resize && m_tableView && watched == m_tableView->parentWidget())
        m_tableView->setGeometry(m_tableView->parentWidget()->rect());
    return ViewController::eventFilter(watched, event);
}

void KorMissionCenterViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    m_imgName = {u"icon_qiandao.png"_s, u"icon_yaoyiyao.png"_s, u"icon_renwu1.png"_s, u"icon_renwu2.png"_s,
                 u"icon_renwu3.png"_s,  u"icon_renwu4.png"_s,   u"icon_renwu5.png"_s, u"icon_renwu6.png"_s,
                 u"icon_renwu7.png"_s,  u"icon_renwu8.png"_s,   u"icon_renwu9.png"_s, u"icon_renwu10.png"_s,
                 u"icon_renwu11.png"_s};
    // With the walls closed the height is 0 and no footer is set.
    if (const qreal height = footerHeight(); height > 0) {
        auto *footer = new QWidget;
        footer->setObjectName(u"footerView"_s);
        // The footer is 36 high on systems from major version 7, else 46.
        footer->resize(320, int(height));
        m_tableView->setTableFooterView(footer);
    }
    m_tableView->reloadData();
}

bool KorMissionCenterViewController::wallsClosed() { return UserDefaults::flag(kWallsClosedFlag); }

qreal KorMissionCenterViewController::footerHeight()
{
    if (wallsClosed())
        return 0;
    // Read as a number: "10.0" is a later system than "7.1", not an earlier one.
    return Device::instance().systemMajorVersion() >= 7 ? 36 : 46;
}

int KorMissionCenterViewController::numberOfRowsInSection(TableView *, int)
{
    // Read on every call, so a change to the flag shows at the next reload.
    return wallsClosed() ? kRowsWithoutWalls : kAllRows;
}

TableViewCell *KorMissionCenterViewController::cellForRowAtIndexPath(TableView *table, const IndexPath &indexPath)
{
    auto *cell = cellFor<KorEarnPublicCell>(table, indexPath);
    const int row = indexPath.row;
    // A row outside the table comes back as the bare reused cell, unfilled.
    if (row < 0 || row >= kAllRows)
        return cell;
    // QStringList::value gives an empty name for an index past the list's end.
    cell->headImg()->setPixmap(Images::image(m_imgName.value(row)));
    cell->titleLabel()->setText(QString::fromUtf16(kRows[row].title));
    cell->deltailLabel()->setText(QString::fromUtf16(kRows[row].detail));
    cell->valueLabel()->setText(QString::fromUtf16(kRows[row].value));
    cell->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
    cell->setSelectedBackgroundColor(AppColors::selectedRow());
    return cell;
}

void KorMissionCenterViewController::didSelectRowAtIndexPath(TableView *, const IndexPath &indexPath)
{
    // The table deselects the row itself after 0.2 s.
    const int row = indexPath.row;
    if (row == 0 || row == 1) {
        // Onto the stack that shows the pager: the screen the row names opens.
        NavigationController *nav = navigationController();
        // Without a navigation controller the tap does nothing for these two rows.
        if (nav)
            nav->pushViewController(ScreenFactory::create(row == 0 ? u"KorEverydaySignInViewController"_s
                                                                   : u"KorFreeHaveAShakeViewController"_s),
                                    true);
        return;
    }
    // The channel rows start at row 2, so the handed-off index is shifted: row 2 gives 0 and row 9
    // gives 7.
    HandOff::TaskCentreRow::give(row - 2);
}
