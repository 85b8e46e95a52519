/*
 * Shows the chest winners' list as a three-column grid under a custom bar. loadView builds the
 * bar, then the header at m_top, then the content, and layoutContent fits the scroll area between
 * the header and the bottom of the view. Each viewWillAppear fetches the list with an overlay.
 * httpOk keeps only the chest list's replies: one that does not parse logs in again once, and any
 * other fills the grid, with no rows for an error object or a non-array.
 */
#include "games/KorBoxRankViewController.h"

#include "net/Reply.h"
#include "platform/Background.h"
#include "platform/Device.h"
#include "platform/Font.h"
#include "platform/Frame.h"
#include "platform/Images.h"
#include "platform/NavigationController.h"
#include "platform/ScreenFactory.h"
#include "protocol/ApiNames.h"
#include "store/JsonValue.h"
#include "ui/AppColors.h"
#include "ui/BoardGrid.h"
#include "ui/UiViewTop.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;

// Registers the screen with ScreenFactory, which creates screens by their class name.
LUMENO_REGISTER_SCREEN(KorBoxRankViewController)

namespace {
constexpr int kWidth = 320;
constexpr int kBarHeight = NavigationController::kBarHeight;
// Each column is {x, width}: 0-100, 100-240 and 240-320, filling kWidth exactly.
const QList<BoardGrid::Column> kColumns{{0, 100}, {100, 140}, {240, 80}};
// The fields are listed in column order: nickname, prize name, date.
const QStringList kFields{BoardField::nickname, BoardField::taskName, BoardField::date};
const QString kCellName = u"boxCell"_s;

} // namespace

KorBoxRankViewController::KorBoxRankViewController(QObject *parent)
    : BoardViewController(kCellName, parent)
{
}

KorBoxRankViewController::~KorBoxRankViewController() = default;

void KorBoxRankViewController::loadView()
{
    ViewController::loadView();
    QWidget *root = view();
    const QSize screen = Device::instance().screenBounds();
    // A pushed screen's view ends above the tab bar.
    root->setGeometry(0, 0, screen.width(), screen.height() - 50);
    Background::set(root, AppColors::background());
    const qreal spacer = UiViewTop::spacerHeight();
    buildBar(root, spacer);
    // The list starts under the bar: right below it on 6.x, at 64 on 7.x where the view
    // reaches under the status bar.
    m_top = spacer + kBarHeight;
    // m_top must be set before this call, since the header is placed at it and layoutContent
    // derives the list's top from it.
    buildHeader(root);
    buildContent(root);
    Background::set(m_myScrollView, Qt::white);
}

void KorBoxRankViewController::buildBar(QWidget *root, qreal top)
{
    // No spacer is made when the spacer height is 0, and the bar then starts at the top.
    if (top > 0) {
        auto *spacer = new QWidget(root);
        spacer->setObjectName(u"topSpacer"_s);
        Background::set(spacer, Qt::white);
        Frame::set(spacer, QRectF(0, 0, kWidth, top));
    }
    m_navigationBar = new QWidget(root);
    m_navigationBar->setObjectName(u"navigationBar"_s);
    Background::set(m_navigationBar, AppColors::bar());
    Frame::set(m_navigationBar, QRectF(0, top, kWidth, kBarHeight));
    // The title spans 60-260, centred between the back button and the bar's right edge.
    m_titleView = new KorUILabel(QRectF(60, 8, 200, 28), Font::system(22), Qt::white, m_navigationBar);
    m_titleView->setObjectName(u"titleView"_s);
    m_titleView->setTextAlignment(KorUILabel::AlignCenter);
    m_titleView->setText(u"宝箱领取排行"_s);
    m_backButton = new Button(m_navigationBar);
    m_backButton->setObjectName(u"backButton"_s);
    Frame::set(m_backButton, QRectF(8, 11, 50, 22));
    m_backButton->setBackgroundImages(Images::image(u"back_on.png"_s), Images::image(u"back_over.png"_s));
    connect(m_backButton, &Button::clicked, this, &KorBoxRankViewController::backAction);
}

void KorBoxRankViewController::buildHeader(QWidget *root)
{
    // The header sits at x=1, so its lines -1, 99, 239 and 318 fall on 0, 100, 240 and 319 of the
    // screen, matching the row lines below.
    m_horizontalView1 = BoardGrid::heads(root, {.name = u"horizontalView1"_s,
                                                .frame = QRectF(1, m_top, 318, 30),
                                                .titles = {u"昵称"_s, u"奖品"_s, u"中奖时间"_s},
                                                .columns = kColumns,
                                                .lines = {-1, 99, 239, 318},
                                                .titleName = u"columnTitle"_s});
}

void KorBoxRankViewController::layoutContent()
{
    // Layout can run before loadView has made both views.
    if (!m_contentView || !m_myScrollView)
        return;
    // Designed (screen height - 104) high, which reaches under the tab bar: fitted to what
    // shows, so that the last row can be scrolled into view.
    const qreal top = m_top + 30;
    // On a 568-high screen with m_top 64, the list starts at 94. The designed height is 464, and a
    // view of 518 leaves 424, which is what is used. qMax stops a short view from giving a
    // negative height.
    const qreal designed = Device::instance().screenBounds().height() - 104;
    const qreal height = qMax<qreal>(0, qMin(designed, view()->height() - top));
    Frame::set(m_contentView, QRectF(0, top, kWidth, height));
    Frame::set(m_myScrollView, QRectF(0, 0, kWidth, height));
}

void KorBoxRankViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // The list is fetched again on every appearance, including a return from a pushed screen.
    fetch(Api::publicChestTop30, Feedback::Overlay);
}

void KorBoxRankViewController::httpOk(const HttpResult &result)
{
    // Replies that isBoardReply does not accept as the chest list stop here.
    if (!isBoardReply(result, Api::publicChestTop30))
        return;
    const Reply::Parsed parsed = Reply::parse(result);
    if (parsed.kind == Reply::Kind::Unparsed) {
        // No rows change: the old list stays while the re-login runs.
        m_relogin.reLoginOnce();
        return;
    }
    // The raw value is kept even for an error object, which listArr exposes.
    m_listArr = parsed.value;
    // An error object counts as no records; its alert says why.
    if (parsed.kind == Reply::Kind::Error)
        Reply::showErrorReplyAlert(parsed);
    showRows(parsed.value.isArray() ? parsed.array() : QJsonArray());
}

void KorBoxRankViewController::showRows(const QJsonArray &records)
{
    // The count is kept even before the scroll view exists.
    m_allContentCount = int(records.size());
    if (!m_myScrollView)
        return;
    // The closure holds its own copy of records, so rows are built from this reply even if another
    // arrives before the fill is done.
    BoardGrid::fill(m_myScrollView, m_allContentCount,
                    [records](int i) { return BoardGrid::rowOf(records.at(i), kFields); },
                    {.columns = kColumns,
                     .lines = {0, 100, 240, 319},
                     .width = kWidth,
                     .extraHeight = 30,
                     .cellName = [this](int row, int) { return cellName(row); }});
}

void KorBoxRankViewController::backAction()
{
    // Without a navigation controller, the back button does nothing.
    if (NavigationController *nav = navigationController())
        nav->popViewController(true);
}
