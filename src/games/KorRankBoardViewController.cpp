#include "games/KorRankBoardViewController.h"

#include "net/HttpUtil.h"
#include "net/Reply.h"
#include "platform/Background.h"
#include "platform/Device.h"
#include "platform/Font.h"
#include "platform/Frame.h"
#include "platform/Images.h"
#include "protocol/ApiNames.h"
#include "store/JsonValue.h"
#include "store/KorConfigDeviceInfo.h"
#include "store/UserRecord.h"
#include "ui/AppColors.h"

#include <QEvent>
#include <QJsonObject>
#include <QPalette>

using namespace Qt::StringLiterals;

namespace {
constexpr int kWidth = 320;
constexpr int kHeadRows = 60; // the own-place row and the column heads above the board
const QList<qreal> kColumnX{0, 100, 210};
const QList<qreal> kColumnWidth{100, 110, 110};
const QString kCellName = u"rankCell"_s;

QWidget *addLine(QWidget *parent, const QRectF &frame)
{
    auto *line = new QWidget(parent);
    line->setObjectName(u"gridLine"_s);
    Background::set(line, AppColors::accent());
    Frame::set(line, frame);
    return line;
}
} // namespace

KorRankBoardViewController::Descriptor KorRankBoardViewController::descriptorOf(Board board)
{
    switch (board) {
    case Board::Loyalty:
        return {u"KorLoyaltyViewController"_s, Api::publicLevelRanking, u"level"_s, u"等级"_s, u"忠诚榜暂无排名！"_s};
    case Board::RichMen:
        return {u"KorRichMenViewController"_s, Api::publicPointRanking, u"points_count"_s, u"可用Lumbi"_s,
                u"富豪榜暂无排名！"_s};
    case Board::Elite:
        return {u"KorEliteViewController"_s, Api::publicRefererRanking, u"referer_count"_s, u"推广人数"_s,
                u"精英榜暂无排名！"_s};
    case Board::Manito:
        break;
    }
    return {u"KorManitoViewController"_s, Api::publicAllPointRanking, u"points_count"_s, u"Lumbi总数"_s,
            u"达人榜暂无排名！"_s};
}

KorRankBoardViewController::KorRankBoardViewController(Board board, QObject *parent)
    : ViewController(parent)
    , m_descriptor(descriptorOf(board))
    , m_relogin(this, {SilentReLogin::Form::Plain, SilentReLogin::Trigger::UnparsableReply,
                       [this] { viewWillAppear(false); }})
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

    m_contentView = new QWidget(root);
    m_contentView->setObjectName(u"contentView"_s);
    m_myScrollView = new ScrollView(m_contentView);
    m_myScrollView->setObjectName(u"myScrollView"_s);
    m_myScrollView->setPagingEnabled(false);
    m_myScrollView->setShowsVerticalScrollIndicator(true);
    m_myScrollView->setScrollEnabled(true);
    layoutContent();
    // The container gives the page its height only after building it.
    root->installEventFilter(this);
}

void KorRankBoardViewController::buildHeader(QWidget *root)
{
    auto *mine = new QWidget(root);
    mine->setObjectName(u"headerView"_s);
    Frame::set(mine, QRectF(1, 0, 318, 30));
    KorUILabel::make(mine, u"myRankCaption"_s, QRectF(0, 0, 80, 30), 16)->setText(u"我的排名:"_s);
    m_myRank = KorUILabel::make(mine, u"myRank"_s, QRectF(80, 0, 200, 30), 16);
    m_myRank->setTextColor(AppColors::accent());

    auto *heads = new QWidget(root);
    heads->setObjectName(u"horizontalView"_s);
    QPalette strip = heads->palette();
    strip.setBrush(QPalette::Window, QBrush(Images::image(u"a.png"_s)));
    heads->setPalette(strip);
    heads->setAutoFillBackground(true);
    Frame::set(heads, QRectF(1, 30, 318, 30));
    for (const qreal x : {-1.0, 99.0, 209.0, 318.0})
        addLine(heads, QRectF(x, 0, 1, 30));
    const QStringList titles{u"名次"_s, u"用户名"_s, m_descriptor.figureTitle};
    for (int c = 0; c < titles.size(); ++c) {
        // The first column is 100 wide, the others 110, as on the phone.
        const QRectF frame(kColumnX.at(c), 5, kColumnWidth.at(c), 20);
        KorUILabel *title = KorUILabel::make(heads, u"columnTitle"_s, frame, 13, KorUILabel::AlignCenter);
        title->setTextColor(Qt::white);
        title->setText(titles.at(c));
    }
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

bool KorRankBoardViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && isViewLoaded() && watched == view())
        layoutContent();
    return ViewController::eventFilter(watched, event);
}

void KorRankBoardViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    m_relogin.noteAppearance();
    m_myselfID = UserRecord::reloaded().id();
    clearBoard();
    HttpUtil::get(m_descriptor.endpoint, this)
        .cancellable()
        .send({{u"token"_s, KorConfigDeviceInfo::getCommonlyToken()}});
}

void KorRankBoardViewController::clearBoard()
{
    if (!m_myScrollView)
        return;
    m_myScrollView->removeContentViews();
}

void KorRankBoardViewController::executeLoginAction() { m_relogin.executeLoginAction(); }

void KorRankBoardViewController::httpOk(const HttpResult &result)
{
    if (m_relogin.loginReply(result))
        return;
    if (result.resultType != m_descriptor.endpoint)
        return;
    // An error object in place of the board is an empty board; its own alert says why.
    if (Reply::parse(result).kind == Reply::Kind::Error) {
        m_listArr = {};
        m_allContentCount = 0;
    }
    const auto reply = m_relogin.ownReply(result);
    if (!reply)
        return;
    // Anything but a list holds no entries.
    const QJsonArray entries = reply->value.isArray() ? reply->array() : QJsonArray();
    m_listArr = entries;
    m_allContentCount = int(entries.size());
    if (entries.isEmpty()) {
        Reply::showNotice(m_descriptor.emptyMessage);
        return;
    }
    showBoard(entries);
    showOwnPlace(entries);
}

void KorRankBoardViewController::showBoard(const QJsonArray &entries)
{
    if (!m_myScrollView)
        return;
    // A reply fills a clean board, even when two arrive for one appearance.
    clearBoard();
    const int n = int(entries.size());
    m_myScrollView->setContentSize(QSizeF(kWidth, kRowHeight * n + 80));
    QWidget *board = m_myScrollView->contentView();
    for (int i = 0; i < n; ++i) {
        const QJsonObject entry = entries.at(i).toObject();
        const qreal y = kRowHeight * (i + 1);
        addLine(board, QRectF(0, y, kWidth, 1))->show();
        const QStringList texts{QString::asprintf("%d", i + 1), JsonValue::textOr(entry.value(u"nickname"_s)),
                                JsonValue::textOr(entry.value(m_descriptor.figureField))};
        for (int c = 0; c < texts.size(); ++c) {
            const QRectF frame(kColumnX.at(c), y - 25, kColumnWidth.at(c), 20);
            KorUILabel *cell =
                KorUILabel::make(board, kCellName + QString::number(i), frame, 12, KorUILabel::AlignCenter);
            cell->setText(texts.at(c));
            cell->show();
        }
    }
    for (const qreal x : {0.0, 100.0, 210.0, 319.0})
        addLine(board, QRectF(x, 0, 1, kRowHeight * n))->show();
}

void KorRankBoardViewController::showOwnPlace(const QJsonArray &entries)
{
    if (!m_myRank)
        return;
    for (int i = 0; i < entries.size(); ++i) {
        if (JsonValue::text(entries.at(i).toObject().value(u"id"_s)) == m_myselfID) {
            m_myRank->setText(u"第%1名"_s.arg(i + 1));
            return;
        }
    }
    m_myRank->setText(u"未进榜单"_s);
}

QStringList KorRankBoardViewController::rowTexts(int i) const
{
    QStringList texts;
    if (!m_myScrollView)
        return texts;
    const auto cells = m_myScrollView->contentView()->findChildren<KorUILabel *>(kCellName + QString::number(i));
    for (const KorUILabel *cell : cells)
        texts << cell->text();
    return texts;
}
