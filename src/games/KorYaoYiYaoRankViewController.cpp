/*
 * Shows the shake lottery's winners as a grid under fixed column headers. Each appearance clears
 * the rows and asks for the top list with the common token. httpOk first lets the silent re-login
 * consume its own replies, then keeps only this list's reply and draws an array reply row by row
 * in the scroll view. When the re-login meets an unparsable reply, it runs viewWillAppear(false),
 * which repeats the clear and the request.
 */
#include "games/KorYaoYiYaoRankViewController.h"

#include "net/HttpUtil.h"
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
#include "store/KorConfigDeviceInfo.h"
#include "ui/BoardGrid.h"
#include "ui/KorUILabel.h"

using namespace Qt::StringLiterals;

LUMENO_REGISTER_SCREEN(KorYaoYiYaoRankViewController)

namespace {
// The same columns as the chest winners' list.
const QStringList kFields{BoardField::nickname, BoardField::taskName, BoardField::date};
const QStringList kTitles{u"昵称"_s, u"奖品"_s, u"中奖时间"_s};
// Each column is an x offset and a width: 0 to 100, 100 to 240 and 240 to 320, which together
// cover the 320-wide rows.
const QList<BoardGrid::Column> kColumns{{0, 100}, {100, 140}, {240, 80}};

} // namespace

KorYaoYiYaoRankViewController::KorYaoYiYaoRankViewController(QObject *parent)
    : ViewController(parent)
    , m_relogin(this, {SilentReLogin::Form::Plain, SilentReLogin::Trigger::UnparsableReply,
                       [this] { viewWillAppear(false); }})
{
}

KorYaoYiYaoRankViewController::~KorYaoYiYaoRankViewController() = default;

void KorYaoYiYaoRankViewController::loadView()
{
    ViewController::loadView();
    const QSize screen = Device::instance().screenBounds();
    auto *titleLine = new QWidget(view());
    titleLine->setObjectName(u"titleLine"_s);
    Background::set(titleLine, QColor(225, 225, 225));
    // A one-point grey line across the screen width at y 50.
    Frame::set(titleLine, QRectF(0, 50, screen.width(), 1));
    QWidget *content = UiViewTop::initTopView2(view(), u"摇一摇抽奖排行"_s, this);

    // The header frame starts at x 1, so its lines at -1, 99, 239 and 318 fall on the row lines at
    // 0, 100, 240 and 319.
    m_horizontalView1 = BoardGrid::heads(content, {.name = u"horizontalView1"_s,
                                                   .frame = QRectF(1, 0, 318, 30),
                                                   .titles = kTitles,
                                                   .columns = kColumns,
                                                   .lines = {-1, 99, 239, 318},
                                                   .titleName = u"headerLabel"_s,
                                                   .lineName = u"headerLine"_s});

    // The content is the screen height less 104, for example 568 - 104 = 464. The scroll view
    // fills it below the 30-high header.
    const qreal height = screen.height() - 104;
    m_contentView = new QWidget(content);
    m_contentView->setObjectName(u"contentView"_s);
    Frame::set(m_contentView, QRectF(0, 30, 320, height));
    m_myScrollView = new ScrollView(m_contentView);
    m_myScrollView->setObjectName(u"myScrollView"_s);
    Frame::set(m_myScrollView, QRectF(0, 0, 320, height));
    Background::set(m_myScrollView, Qt::white);
    m_myScrollView->setShowsVerticalScrollIndicator(true);
    m_myScrollView->setPagingEnabled(false);
}

void KorYaoYiYaoRankViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    m_relogin.noteAppearance();
    // The old rows go before the request, so a failing request leaves an empty grid rather than
    // stale rows.
    clearRows();
    requestList();
}

void KorYaoYiYaoRankViewController::requestList()
{
    // The reply comes back through httpOk, with resultType set to this API name.
    HttpUtil::get(Api::publicYaoyiyaoTop50, this).send({{Param::token, KorConfigDeviceInfo::getCommonlyToken()}});
}

void KorYaoYiYaoRankViewController::clearRows()
{
    // The data is reset even when no view is loaded yet.
    m_listArr = {};
    m_allContentCount = 0;
    if (!m_myScrollView)
        return;
    BoardGrid::clear(m_myScrollView);
    // A content height of zero means nothing scrolls while the grid is empty.
    m_myScrollView->setContentSize(QSizeF(320, 0));
}

void KorYaoYiYaoRankViewController::executeLoginAction() { m_relogin.executeLoginAction(); }

void KorYaoYiYaoRankViewController::httpOk(const HttpResult &result)
{
    // Re-login replies are consumed first, and any reply that is not this list's is ignored.
    if (m_relogin.loginReply(result))
        return;
    if (result.resultType != Api::publicYaoyiyaoTop50)
        return;
    // An error object in place of the rows gets its alert; anything else but an array, no rows.
    const auto reply = m_relogin.ownReply(result);
    if (!reply || !reply->value.isArray())
        return;
    showRows(reply->array());
}

void KorYaoYiYaoRankViewController::showRows(const QJsonArray &rows)
{
    // Clears again, so a reply that arrives twice does not stack rows.
    clearRows();
    if (!m_myScrollView)
        return;
    m_listArr = rows;
    m_allContentCount = static_cast<int>(rows.size());
    // Row i takes the kFields values of entry i. The lambda holds its own copy of the array.
    BoardGrid::fill(m_myScrollView, m_allContentCount, [rows](int i) { return BoardGrid::rowOf(rows.at(i), kFields); },
                    {.columns = kColumns,
                     .lines = {0, 100, 240, 319},
                     .width = 320,
                     .extraHeight = kRowHeight,
                     .cellName = [](int, int column) { return kFields.at(column); },
                     .rowLineName = u"rowLine"_s,
                     .columnLineName = u"columnLine"_s});
}

void KorYaoYiYaoRankViewController::backAction()
{
    // Pops with animation when the screen was pushed. Without a navigation controller, back does
    // nothing.
    if (NavigationController *nav = navigationController())
        nav->popViewController(true);
}
