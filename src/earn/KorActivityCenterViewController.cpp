/*
 * Shows a fixed list of eight activities in a table under the title bar and opens the screen of
 * whichever row is tapped. loadView fills five parallel lists, where index i of each list
 * describes row i, and only then sets the data source and delegate and reloads, so the first count
 * already sees every entry. cellForRowAtIndexPath reads the lists by row. didSelectRowAtIndexPath
 * takes the class name at the same index, has the screen factory build it and pushes it on the
 * navigation stack. fitTable sizes the table once during loading and again whenever a resize of
 * the root view reaches eventFilter.
 */
#include "earn/KorActivityCenterViewController.h"

#include "platform/Device.h"
#include "platform/Images.h"
#include "platform/NavigationController.h"
#include "platform/ScreenFactory.h"
#include "platform/TableCells.h"
#include "platform/ViewTag.h"
#include "ui/AppColors.h"
#include "ui/KorEarnPublicCell.h"

#include <QLabel>

using namespace Qt::StringLiterals;

// Registers the class under its own name, so ScreenFactory::create can build it from that string,
// as the earn pager does for its second tab.
LUMENO_REGISTER_SCREEN(KorActivityCenterViewController)

namespace {
// Zero-based, so the third row's title is drawn red and every other title black.
constexpr int kRedTitleRow = 2;
} // namespace

KorActivityCenterViewController::KorActivityCenterViewController(QObject *parent)
    : ViewController(parent)
{
}

void KorActivityCenterViewController::fitTable()
{
    // eventFilter can call this before loadView has made the table, and the QPointer is null once
    // the table is gone, so both cases return without doing anything.
    if (!m_tableView)
        return;
    const QSize screen = Device::instance().screenBounds();
    // The height left visible below the content's top edge; for example, a view 568 high with
    // content at y 64 leaves 504.
    const int inSight = view()->height() - m_tableView->parentWidget()->y();
    // Takes the smaller of the screen height less 60 and the visible part: with a 568 screen that
    // is min(508, 504) = 504.
    m_tableView->setGeometry(0, 0, screen.width(), std::min(screen.height() - 60, inSight));
}

bool KorActivityCenterViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Reacts only to the root view's own resize, and only once the view exists, so sizing never
    // runs against a view that is not built.
    if (event->type() == QEvent::Resize && isViewLoaded() && watched == view())
        fitTable();
    // Always passes the event on, so the base class still gets every event, resizes included.
    return ViewController::eventFilter(watched, event);
}

void KorActivityCenterViewController::loadView()
{
    // The base class builds the root view first; the title bar and content below are placed inside
    // it.
    ViewController::loadView();
    // The table is a child of this content area, so its geometry is relative to the area under the
    // title bar.
    QWidget *content = UiViewTop::initTopView2(view(), u"活动中心"_s, this);
    const QSize screen = Device::instance().screenBounds();
    m_tableView = new TableView(TableView::Style::Plain, content);
    m_tableView->setObjectName(u"tableView"_s);
    // Tag 11 (kTableTag) lets other code find the table by tag rather than by pointer.
    ViewTag::set(m_tableView, kTableTag);
    // Sizing needs only the view and the content's position, not the lists, so it can run before
    // they are filled.
    fitTable();
    m_tableView->setRowHeight(kRowHeight);
    m_tableView->setSelectedBackgroundColor(AppColors::selectedRow());

    // Keep all five lists the same length and in the same order: the row count comes from
    // m_titleArr alone, and a shorter list leaves that column blank because value(row) returns an
    // empty string.
    m_imgName = {u"icon_qiandao.png"_s,   u"icon_yaoyiyao.png"_s,     u"icon_meirihuoyuedu.png"_s,
                 u"icon_renwuwang.png"_s, u"icon_tuiguangwang.png"_s, u"icon_yaoyiyao.png"_s,
                 u"icon_sina.png"_s,      u"icon_tengxunweibo.png"_s};
    m_titleArr = {u"每日签到升级送礼包"_s,     u"免费摇一摇抽奖(每天1次)"_s, u"每日活跃度奖励"_s,
                  u"每日任务王奖励"_s,         u"每日推广王奖励"_s,          u"付费摇一摇抽奖"_s,
                  u"Lumeno新浪微博晒单有奖"_s, u"Lumeno腾讯微博晒单有奖"_s};
    m_detailArr = {u"每日签到升级送礼包"_s,
                   u"免费摇一摇抽奖(每天1次)"_s,
                   u"完成任务即可获得10万Lumbi奖励"_s,
                   u"做任务前30名获得Lumbi奖励"_s,
                   u"推广前20名获得Lumbi奖励"_s,
                   u"两万博百万，好运伴随你！"_s,
                   u"发微博晒收入就可以得到2WLumbi哦！"_s,
                   u"发微博晒收入就可以得到2WLumbi哦！"_s};
    m_valueArr = {u"50万+"_s, u"2万"_s, u"10万"_s, u"200万+"_s, u"200万+"_s, u"100万"_s, u"2万"_s, u"2万"_s};
    // Each name must match a class registered with the screen factory; a name nothing is
    // registered under gives the navigation controller whatever ScreenFactory::create returns for
    // it.
    m_viewControllerNameArr = {u"KorEverydaySignInViewController"_s,   u"KorFreeHaveAShakeViewController"_s,
                               u"KorEverydayLivenessViewController"_s, u"KorMissionKingViewController"_s,
                               u"KorSpreadKingViewController"_s,       u"KorFuFeiYaoYiYaoViewController"_s,
                               u"KorSinaWeiboShowViewController"_s,    u"KorTencentWeiboShowViewController"_s};

    // The section's footer: empty space that keeps the last row clear of the tab bar.
    auto *footer = new QWidget;
    footer->setObjectName(u"footerView"_s);
    // The footer's height comes from heightForFooterInSection(0), so it is 45 points or 0
    // depending on the device mode.
    footer->setFixedSize(screen.width(), int(heightForFooterInSection(0)));
    m_tableView->setTableFooterView(footer);
    // The data source is set only after the lists are filled, so the following reloadData counts
    // the eight titles.
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->reloadData();
}

void KorActivityCenterViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // Returning from a pushed activity leaves its row selected; it is deselected with animation
    // each time the list appears again.
    if (m_tableView)
        if (const auto selected = m_tableView->indexPathForSelectedRow())
            m_tableView->deselectRowAtIndexPath(*selected, true);
}

qreal KorActivityCenterViewController::heightForFooterInSection(int section) const
{
    // Only section 0 has a footer; any other section gets zero height.
    if (section != 0)
        return 0;
    // The footer disappears exactly when the current mode equals 640×1136 and is 45 points in
    // every other mode.
    return Device::instance().currentMode() == QSize(640, 1136) ? 0 : kFooterHeight;
}

int KorActivityCenterViewController::numberOfRowsInSection(TableView *, int) { return int(m_titleArr.size()); }

qreal KorActivityCenterViewController::heightForRowAtIndexPath(TableView *, const IndexPath &) { return kRowHeight; }

TableViewCell *KorActivityCenterViewController::cellForRowAtIndexPath(TableView *table, const IndexPath &indexPath)
{
    // cellFor supplies the cell for this index path; all of its content is set below, row by row.
    auto *cell = cellFor<KorEarnPublicCell>(table, indexPath);
    const int row = indexPath.row;
    // value(row) returns an empty string for a row past the end of a list, so a missing entry
    // shows a blank field rather than failing.
    cell->headImg()->setPixmap(Images::image(m_imgName.value(row)));
    cell->titleLabel()->setText(m_titleArr.value(row));
    cell->deltailLabel()->setText(m_detailArr.value(row));
    cell->valueLabel()->setText(m_valueArr.value(row));
    QPalette p = cell->titleLabel()->palette();
    // Both branches set the colour, so the palette always matches the row being shown.
    p.setColor(QPalette::WindowText, row == kRedTitleRow ? QColor(Qt::red) : QColor(Qt::black));
    cell->titleLabel()->setPalette(p);
    cell->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
    cell->setSelectedBackgroundColor(AppColors::selectedRow());
    return cell;
}

void KorActivityCenterViewController::didSelectRowAtIndexPath(TableView *, const IndexPath &indexPath)
{
    // The table deselects the row itself after 0.2 s. The weibo pages come from interface
    // files named like their classes; the factory builds every screen by its name.
    const QString className = m_viewControllerNameArr.value(indexPath.row);
    // A row with no class name, such as one past the end of the list, opens nothing.
    if (className.isEmpty())
        return;
    // Pushes only when the screen sits on a navigation stack; without one, a tap does nothing.
    if (NavigationController *nav = navigationController())
        nav->pushViewController(ScreenFactory::create(className), true);
}

void KorActivityCenterViewController::backAction()
{
    // Pops only this screen, and only when it is on a navigation stack.
    if (NavigationController *nav = navigationController())
        nav->popViewController(true);
}
