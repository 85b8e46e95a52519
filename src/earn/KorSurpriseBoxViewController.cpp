/*
 * Builds the treasure-chest screen by hand. The top has an optional white spacer and a 44-point
 * bar with the title and a back button. Below come a header with the 大奖名单 link and a plain table
 * of seven rows filled from kRowTexts. The table's top is stored in m_tableTop. Its height is
 * fitted by layoutTable, which runs once in loadView and again whenever eventFilter receives a
 * resize of the table's parent. The link pushes the chest winners screen, created by name, and the
 * back button pops.
 */
#include "earn/KorSurpriseBoxViewController.h"

#include "earn/KorSurpriseBoxCell.h"
#include "platform/Background.h"
#include "platform/Button.h"
#include "platform/Device.h"
#include "platform/Font.h"
#include "platform/Frame.h"
#include "platform/Images.h"
#include "platform/NavigationController.h"
#include "platform/ScreenFactory.h"
#include "platform/TableCells.h"
#include "ui/AppColors.h"
#include "ui/KorUILabel.h"
#include "ui/UiViewTop.h"
#include "ui/widgets/WidgetTap.h"

#include <QEvent>
#include <QLabel>

using namespace Qt::StringLiterals;

LUMENO_REGISTER_SCREEN(KorSurpriseBoxViewController)

namespace {
// Sets both the bar's height and the offset where the content starts below it.
constexpr int kBarHeight = 44;
struct Row {
    const char16_t *image;
    const char16_t *title;
    const char16_t *detail;
};
// One entry per row, in level order. Its length must stay equal to kRows, because
// cellForRowAtIndexPath indexes it by row.
const Row kRowTexts[] = {
    {u"box1.png", u"一级宝箱(需要总Lumbi5万)", u"奖励：5百，5千，5万Lumbi"},
    {u"box2.png", u"二级宝箱(需要总Lumbi10万)", u"奖励：1千，1万，10万Lumbi"},
    {u"box3.png", u"三级宝箱(需要总Lumbi20万)", u"奖励：2千，2万，20万Lumbi"},
    {u"box4.png", u"四级宝箱(需要总Lumbi50万)", u"奖励：5千，5万，50万Lumbi"},
    {u"box5.png", u"五级宝箱(需要总Lumbi100万)", u"奖励：1万，10万，100万Lumbi"},
    {u"box6.png", u"六级宝箱(需要总Lumbi150万)", u"奖励：1.5万，15万，150万Lumbi"},
    {u"box7.png", u"七级宝箱(需要总Lumbi300万)", u"奖励：3万，30万，300万Lumbi"},
};

// Only a current mode of exactly 640 by 1136 counts as tall. Any other mode takes the shorter
// layout.
bool tallScreenMode() { return Device::instance().currentMode() == QSize(640, 1136); }

} // namespace

KorSurpriseBoxViewController::KorSurpriseBoxViewController(QObject *parent)
    : ViewController(parent)
{
}

// Example: a screen height of 568 in the tall mode gives 318; a height of 480 in any other mode
// gives 278.
qreal KorSurpriseBoxViewController::designedTableHeight()
{
    const int h = Device::instance().screenBounds().height();
    return tallScreenMode() ? h - 250 : h - 202;
}

// A 10-point empty footer is used only outside the tall mode.
qreal KorSurpriseBoxViewController::footerHeight() { return tallScreenMode() ? 0 : 10; }

void KorSurpriseBoxViewController::loadView()
{
    ViewController::loadView();
    QWidget *root = view();
    // The view is 50 points shorter than the screen. On a 480-point screen that leaves 430.
    const QSize screen = Device::instance().screenBounds();
    // A pushed screen's view ends above the tab bar.
    root->setGeometry(0, 0, screen.width(), screen.height() - 50);
    Background::set(root, AppColors::background());
    const qreal spacer = UiViewTop::spacerHeight();
    addBar(root, spacer);
    // Everything below lies under the bar: at 15 on a 6.x screen's content, 79 on 7.x.
    const qreal top = spacer + kBarHeight;

    Images::imageView(root, u"launcherImage"_s, u"ic_launcher.png"_s, QRectF(20, top + 15, 40, 40));
    KorUILabel::make(root, u"headlineLabel"_s, QRectF(80, top + 15, 220, 20), 18)->setText(u"做任务开宝箱"_s);
    KorUILabel::make(root, u"rewardLabel"_s, QRectF(80, top + 35, 220, 20), 14, AppColors::accent())
        ->setText(u"奖励Lumbi:100万"_s);
    Images::imageView(root, u"horizontalLine1"_s, u"horizontal_line.png"_s, QRectF(-30, top + 66, 400, 1));
    KorUILabel::make(root, u"ruleLabel"_s, QRectF(20, top + 67, 220, 40), 14)->setText(u"达到相应Lumbi免费开启宝箱"_s);
    m_prizeListLabel =
        KorUILabel::make(root, u"prizeListLabel"_s, QRectF(245, top + 80, 64, 15), 16, AppColors::accent());
    m_prizeListLabel->setIsWithLine(true);
    m_prizeListLabel->setText(u"大奖名单"_s);
    // The tap handler holds only a guarded pointer, so a tap that arrives after the controller is
    // gone does nothing.
    QPointer<KorSurpriseBoxViewController> self(this);
    WidgetTap::attach(m_prizeListLabel, [self](QWidget *) {
        if (self)
            self->prizeListAction();
    });
    Images::imageView(root, u"horizontalLine2"_s, u"horizontal_line.png"_s, QRectF(-30, top + 107, 400, 1));

    m_tableView = new TableView(TableView::Style::Plain, root);
    m_tableView->setObjectName(u"tableView"_s);
    m_tableView->setBackgroundColor(Qt::white);
    m_tableView->setSelectedBackgroundColor(AppColors::accent());
    // Stored because layoutTable measures the visible height from this top on every resize.
    m_tableTop = top + 108;
    layoutTable();
    // The footer widget is created without a parent and handed to the table. No footer is set when
    // the height is 0.
    if (const qreal footer = footerHeight(); footer > 0) {
        auto *view = new QWidget;
        view->setObjectName(u"footerView"_s);
        view->resize(320, int(footer));
        m_tableView->setTableFooterView(view);
    }
    // The data source and delegate are set before reloadData, so the reload asks this controller
    // for its seven rows.
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->reloadData();
}

void KorSurpriseBoxViewController::layoutTable()
{
    // The designed height reaches under the tab bar on some screens: the last row must stay
    // reachable, so the table ends where the view does.
    const qreal visible = m_tableView->parentWidget()->height() - m_tableTop;
    // Example: with a 430-point parent and m_tableTop at 172, the visible height is 258. A
    // designed height of 278 is cut to 258. A negative visible height clamps to 0.
    Frame::set(m_tableView, QRectF(0, m_tableTop, 320, qMax<qreal>(0, qMin(designedTableHeight(), visible))));
}

bool KorSurpriseBoxViewController::eventFilter(QObject *watched, QEvent *event)
{
    // m_tableView is checked because events can arrive before loadView has built the table.
    if (event->type() == QEvent::Resize && m_tableView && watched == m_tableView->parentWidget())
        layoutTable();
    return ViewController::eventFilter(watched, event);
}

void KorSurpriseBoxViewController::addBar(QWidget *root, qreal top)
{
    // The white spacer is made only when there is space above the bar.
    if (top > 0) {
        auto *spacer = new QWidget(root);
        spacer->setObjectName(u"topSpacer"_s);
        Background::set(spacer, Qt::white);
        Frame::set(spacer, QRectF(0, 0, 320, top));
    }
    auto *bar = new QWidget(root);
    bar->setObjectName(u"navigationBar"_s);
    Background::set(bar, AppColors::bar());
    Frame::set(bar, QRectF(0, top, 320, kBarHeight));
    KorUILabel *title = KorUILabel::make(bar, u"titleView"_s, QRectF(60, 8, 200, 28), 22, Qt::white);
    title->setTextAlignment(KorUILabel::AlignCenter);
    title->setText(u"惊喜宝箱"_s);
    m_backButton = new Button(bar);
    m_backButton->setObjectName(u"backButton"_s);
    Frame::set(m_backButton, QRectF(8, 11, 50, 22));
    m_backButton->setBackgroundImages(Images::image(u"back_on.png"_s), Images::image(u"back_over.png"_s));
    // The back button pops this screen through backAction.
    connect(m_backButton, &Button::clicked, this, &KorSurpriseBoxViewController::backAction);
}

// The count is always kRows, whatever the section.
int KorSurpriseBoxViewController::numberOfRowsInSection(TableView *, int) { return kRows; }

TableViewCell *KorSurpriseBoxViewController::cellForRowAtIndexPath(TableView *table, const IndexPath &indexPath)
{
    auto *cell = cellFor<KorSurpriseBoxCell>(table, indexPath);
    const int row = indexPath.row;
    // A row outside 0 to 6 gets the cell back unfilled, so kRowTexts is never read out of range.
    if (row < 0 || row >= kRows)
        return cell;
    cell->headImg()->setPixmap(Images::image(QString::fromUtf16(kRowTexts[row].image)));
    cell->titleLabel()->setText(QString::fromUtf16(kRowTexts[row].title));
    cell->deltailLabel()->setText(QString::fromUtf16(kRowTexts[row].detail));
    return cell;
}

void KorSurpriseBoxViewController::prizeListAction()
{
    // Creates a new KorBoxRankViewController by name for each tap. Nothing happens when the screen
    // is not on a navigation stack.
    if (NavigationController *nav = navigationController())
        nav->pushViewController(ScreenFactory::create(u"KorBoxRankViewController"_s), true);
}

void KorSurpriseBoxViewController::backAction()
{
    if (NavigationController *nav = navigationController())
        nav->popViewController(true);
}
