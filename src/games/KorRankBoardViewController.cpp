#include "games/KorRankBoardViewController.h"

#include "net/Reply.h"
#include "platform/Background.h"
#include "platform/Device.h"
#include "platform/Font.h"
#include "platform/Frame.h"
#include "platform/NavigationController.h"
#include "protocol/ApiNames.h"
#include "store/BoardRecord.h"
#include "store/UserRecord.h"
#include "ui/AppColors.h"
#include "ui/BoardGrid.h"
#include "ui/widgets/KorTopSlideViewController.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {
constexpr int kWidth = 320;
constexpr int kHeadRows = 60; // the own-place row and the column heads above the board
const QList<BoardGrid::Column> kColumns{{0, 100}, {100, 110}, {210, 110}};
const QString kCellName = u"rankCell"_s;
} // namespace

KorRankBoardViewController::Descriptor KorRankBoardViewController::descriptorOf(Board board)
{
    switch (board) {
    case Board::Loyalty:
        return {u"KorLoyaltyViewController"_s, Api::publicLevelRanking, UserField::level, u"等级"_s,
                u"忠诚榜暂无排名！"_s};
    case Board::RichMen:
        return {u"KorRichMenViewController"_s, Api::publicPointRanking, UserField::pointsCount, u"可用Lumbi"_s,
                u"富豪榜暂无排名！"_s};
    case Board::Elite:
        return {u"KorEliteViewController"_s, Api::publicRefererRanking, UserField::refererCount, u"推广人数"_s,
                u"精英榜暂无排名！"_s};
    case Board::Manito:
        break;
    }
    return {u"KorManitoViewController"_s, Api::publicAllPointRanking, UserField::pointsCount, u"Lumbi总数"_s,
            u"达人榜暂无排名！"_s};
}

KorRankBoardViewController::KorRankBoardViewController(Board board, QObject *parent)
    : BoardViewController(kCellName, parent)
    , m_descriptor(descriptorOf(board))
{
    setObjectName(m_descriptor.name);
}

KorRankBoardViewController::~KorRankBoardViewController() = default;

void KorRankBoardViewController::loadView()
{
    ViewController::loadView();
    QWidget *root = view();
    Background::set(root, AppColors::background());
    buildHeader(root);
    buildContent(root);
    m_myScrollView->setScrollEnabled(true);
}

void KorRankBoardViewController::buildHeader(QWidget *root)
{
    auto *mine = new QWidget(root);
    mine->setObjectName(u"headerView"_s);
    Frame::set(mine, QRectF(1, 0, 318, 30));
    KorUILabel::make(mine, u"myRankCaption"_s, QRectF(0, 0, 80, 30), 16)->setText(u"我的排名:"_s);
    m_myRank = KorUILabel::make(mine, u"myRank"_s, QRectF(80, 0, 200, 30), 16);
    m_myRank->setTextColor(AppColors::accent());

    // The first column is 100 wide, the others 110, as on the phone.
    BoardGrid::heads(root, {.name = u"horizontalView"_s,
                            .frame = QRectF(1, 30, 318, 30),
                            .titles = {u"名次"_s, u"用户名"_s, m_descriptor.figureTitle},
                            .columns = kColumns,
                            .lines = {-1, 99, 209, 318},
                            .titleName = u"columnTitle"_s});
}

void KorRankBoardViewController::layoutContent()
{
    if (!m_contentView || !m_myScrollView)
        return;
    // Designed as (page height - 30) and (screen height - 134) high, both reaching past the
    // page's bottom: fitted to what shows, so that the last row can be scrolled into view.
    const qreal visible = qMax<qreal>(0, view()->height() - kHeadRows);
    Frame::set(m_contentView, QRectF(0, kHeadRows, kWidth, visible));
    const qreal designed = Device::instance().screenBounds().height() - 134;
    Frame::set(m_myScrollView, QRectF(0, 0, kWidth, qMin(designed, visible)));
}

void KorRankBoardViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    m_myselfID = UserRecord::reloaded().id();
    m_emptyAlertDue = false;
    watchStrip();
    m_boardDue = false;
    appeared();
    // Four long boards fetched and read at once would each delay the others: a page out of
    // view asks for its board once the shown page has drawn its own, or when it is selected.
    KorRankBoardViewController *shown = shownBoard();
    if (!shown || shown == this) {
        sendFetch(Feedback::CancellableOverlay);
        return;
    }
    // The shown page may appear after this one: it has sent its request by the next turn.
    m_fetchDue = true;
    QMetaObject::invokeMethod(this, &KorRankBoardViewController::fetchAfterShown, Qt::QueuedConnection);
}

void KorRankBoardViewController::fetchAfterShown()
{
    if (!m_fetchDue)
        return;
    KorRankBoardViewController *shown = shownBoard();
    if (!shown || shown == this || !shown->isFetching()) {
        sendFetch(Feedback::CancellableOverlay);
        return;
    }
    // Fetched behind the shown board, without the overlay that would hold the user from it.
    // A shown board that fails leaves the others to ask when selected.
    m_behind = shown;
    connect(
        shown, &KorRankBoardViewController::boardAnswered, this, [this] { fetchIfDue(Feedback::Quiet); },
        Qt::SingleShotConnection);
}

void KorRankBoardViewController::viewWillDisappear(bool animated)
{
    BoardViewController::viewWillDisappear(animated);
    // Left before its turn: the next appearance asks again.
    m_fetchDue = false;
}

void KorRankBoardViewController::sendFetch(Feedback feedback)
{
    m_fetchDue = false;
    m_behind = nullptr;
    m_request = request(m_descriptor.endpoint, feedback);
}

void KorRankBoardViewController::fetchIfDue(Feedback feedback)
{
    if (m_fetchDue)
        sendFetch(feedback);
}

ViewController *KorRankBoardViewController::page()
{
    ViewController *nav = navigationController();
    return nav ? nav : this;
}

KorTopSlideViewController *KorRankBoardViewController::strip()
{
    return qobject_cast<KorTopSlideViewController *>(page()->parentViewController());
}

KorRankBoardViewController *KorRankBoardViewController::shownBoard()
{
    const KorTopSlideViewController *pages = strip();
    if (!pages)
        return nullptr;
    ViewController *current = pages->currentViewController();
    if (auto *nav = qobject_cast<NavigationController *>(current))
        current = nav->topViewController();
    return qobject_cast<KorRankBoardViewController *>(current);
}

void KorRankBoardViewController::httpOk(const HttpResult &result)
{
    if (!isBoardReply(result, m_descriptor.endpoint))
        return;
    m_request = nullptr;
    handleBoard(result);
    emit boardAnswered();
}

void KorRankBoardViewController::handleBoard(const HttpResult &result)
{
    m_boardDue = false;
    // An error object in place of the board is an empty board; its own alert says why.
    const Reply::Parsed parsed = Reply::parse(result);
    if (parsed.kind == Reply::Kind::Error) {
        m_listArr = {};
        m_allContentCount = 0;
    }
    const auto reply = m_relogin.ownReply(result, parsed);
    if (!reply)
        return;
    // Anything but a list holds no entries.
    const QJsonArray entries = reply->value.isArray() ? reply->array() : QJsonArray();
    m_listArr = entries;
    m_allContentCount = int(entries.size());
    m_emptyAlertDue = false;
    if (entries.isEmpty()) {
        // A page the user has not opened says it when it is.
        if (isShownPage())
            Reply::showNotice(m_descriptor.emptyMessage);
        else
            m_emptyAlertDue = true;
        return;
    }
    showOwnPlace(entries);
    // A page out of view draws its board when it comes into view.
    if (isInView())
        showBoard(entries);
    else
        m_boardDue = true;
}

bool KorRankBoardViewController::isShownPage()
{
    const KorTopSlideViewController *pages = strip();
    return !pages || pages->currentViewController() == page();
}

bool KorRankBoardViewController::isInView()
{
    const KorTopSlideViewController *pages = strip();
    const ScrollView *scroll = pages ? pages->mainView() : nullptr;
    if (!scroll || !page()->isViewLoaded())
        return true;
    const QRect shown(scroll->contentOffset().toPoint(), scroll->size());
    return shown.intersects(page()->view()->geometry());
}

void KorRankBoardViewController::watchStrip()
{
    KorTopSlideViewController *pages = strip();
    if (m_watchingStrip || !pages)
        return;
    m_watchingStrip = true;
    connect(pages, &KorTopSlideViewController::currentChanged, this, &KorRankBoardViewController::pageMoved);
    if (ScrollView *scroll = pages->mainView())
        connect(scroll, &ScrollView::didScroll, this, &KorRankBoardViewController::pageMoved);
}

void KorRankBoardViewController::pageMoved()
{
    // A page selected asks and is drawn before it slides in.
    const bool coming = isShownPage() || isInView();
    if (coming)
        fetchIfDue(Feedback::CancellableOverlay);
    if (m_boardDue && coming) {
        m_boardDue = false;
        showBoard(m_listArr);
    }
    if (m_emptyAlertDue && isShownPage()) {
        m_emptyAlertDue = false;
        Reply::showNotice(m_descriptor.emptyMessage);
    }
}

void KorRankBoardViewController::showBoard(const QJsonArray &entries)
{
    if (!m_myScrollView)
        return;
    const QString figure = m_descriptor.figureField;
    auto row = [entries, figure](int i) -> QStringList {
        const BoardRecord entry(entries.at(i));
        return {QString::asprintf("%d", i + 1), entry.nickname(), entry.text(figure)};
    };
    BoardGrid::fill(m_myScrollView, int(entries.size()), row,
                    {.columns = kColumns,
                     .lines = {0, 100, 210, 319},
                     .width = kWidth,
                     .extraHeight = 80,
                     .cellName = [this](int row, int) { return cellName(row); }});
}

void KorRankBoardViewController::showOwnPlace(const QJsonArray &entries)
{
    if (!m_myRank)
        return;
    for (int i = 0; i < entries.size(); ++i) {
        if (BoardRecord(entries.at(i)).isOf(m_myselfID)) {
            m_myRank->setText(u"第%1名"_s.arg(i + 1));
            return;
        }
    }
    m_myRank->setText(u"未进榜单"_s);
}
