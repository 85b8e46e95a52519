/*
 * Builds a daily contest screen from a Descriptor. The upper panel holds the rules, the prizes,
 * the user's own figure and rank, and a button to the scratch-card screen; the lower panel holds a
 * header row and a scrollable board. On each appearance the board is cleared and KingBoardModel
 * loads it again from the descriptor's endpoint. The model's boardRead signal drives showBoard,
 * which fills the rows, sets the income and looks for the user's row to show a rank. A re-login
 * reported by the model runs the appearance path again.
 */
#include "earn/KorKingBoardViewController.h"

#include "app/AppNavigation.h"
#include "platform/Background.h"
#include "platform/Button.h"
#include "platform/Device.h"
#include "platform/Font.h"
#include "platform/Frame.h"
#include "platform/Images.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"
#include "platform/ScreenFactory.h"
#include "protocol/ApiNames.h"
#include "store/BoardRecord.h"
#include "store/JsonValue.h"
#include "store/KorBusinessContext.h"
#include "store/UserRecord.h"
#include "ui/BoardGrid.h"
#include "ui/MyTabBarViewController.h"

#include <QFontMetricsF>
#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace {
// Grid line positions. Each one matches the x at which a column in kColumns starts, with 308
// closing the board.
const QList<qreal> kLines{0, 35, 150, 230, 308};
const QList<BoardGrid::Column> kColumns{{0, 35}, {35, 115}, {150, 80}, {230, 80}};
// Prefix of each row's cell name. showBoard names cells with it and rowTexts finds them by it, so
// both must use the same scheme.
const QString kRowName = u"boardCell"_s;

// Our face is wider than the phone's: a one-line caption steps down in size until it fits.
void fitOneLine(KorUILabel *label, const QString &text)
{
    QFont font = label->font();
    // Shrinks by one pixel at a time but never below 10 px, so a caption still too wide at 10 px
    // stays wider than the label. For example, one measuring 130 px at 14 px in a 120-wide label
    // steps down until it measures 120 or less.
    while (font.pixelSize() > 10 && QFontMetricsF(font).horizontalAdvance(text) > label->width())
        font.setPixelSize(font.pixelSize() - 1);
    label->setFont(font);
    label->setText(text);
}
} // namespace

KorKingBoardViewController::KorKingBoardViewController(Descriptor descriptor, QObject *parent)
    : ViewController(parent)
    , m_descriptor(std::move(descriptor))
    , m_model(m_descriptor.endpoint)
{
    connect(&m_model, &KingBoardModel::boardRead, this, &KorKingBoardViewController::showBoard);
    // After a re-login the whole appearance path reruns: the board is cleared, the id is refreshed
    // when the descriptor asks, and the board is reloaded.
    connect(&m_model, &FeatureModel::reloggedIn, this, [this] { viewWillAppear(false); });
    // Otherwise the id is read once here and kept for every later rank lookup.
    if (!m_descriptor.idAtEachAppearance)
        m_myselfID = KorBusinessContext::sharedInstance().getUserId();
}

KorKingBoardViewController::~KorKingBoardViewController() = default;

void KorKingBoardViewController::loadView()
{
    ViewController::loadView();
    QWidget *content = UiViewTop::initTopView2(view(), m_descriptor.title, this);
    const int width = Device::instance().screenBounds().width();
    auto *lower = new QWidget(content);
    lower->setObjectName(u"lowerView"_s);
    // The two panels overlap by 10 px, since upper ends at 210 and lower starts at 200. Upper is
    // created second, so it stacks above lower where they meet.
    Frame::set(lower, QRectF(0, 200, width, 210));
    auto *upper = new QWidget(content);
    upper->setObjectName(u"upperView"_s);
    Frame::set(upper, QRectF(0, 0, width, 210));
    buildLower(lower);
    buildUpper(upper);
}

void KorKingBoardViewController::buildUpper(QWidget *upper)
{
    KorUILabel::make(upper, u"timeLabel"_s, QRectF(5, 5, 310, 20), 14)->setText(u"活动时间：长期"_s);
    for (const auto &[name, text, frame, lines] :
         {std::tuple{u"rulesLabel"_s, m_descriptor.rules, QRectF(5, 25, 310, 60), 3},
          std::tuple{u"prizesLabel"_s, m_descriptor.prizes, QRectF(5, 85, 310, 60), 7}}) {
        KorUILabel *label = KorUILabel::make(upper, name, frame, 14);
        label->setWordWrap(true);
        label->setNumberOfLines(lines);
        label->setText(text);
    }
    fitOneLine(KorUILabel::make(upper, u"figureCaption"_s, m_descriptor.figureCaptionFrame, 14),
               m_descriptor.figureCaption);
    // Only the income and rank labels are kept, because showBoard rewrites them; the other labels
    // are fixed once built.
    m_income = KorUILabel::make(upper, u"income"_s, m_descriptor.incomeFrame, 13);
    m_income->setTextColor(Qt::red);
    KorUILabel::make(upper, u"rankCaption"_s, QRectF(205, 145, 40, 20), 14)->setText(u"排名:"_s);
    m_rank = KorUILabel::make(upper, u"rank"_s, QRectF(245, 145, 70, 20), 14);
    m_rank->setTextColor(Qt::red);
    fitOneLine(KorUILabel::make(upper, u"boardCaption"_s, QRectF(5, 175, 175, 20), 14), m_descriptor.boardCaption);

    auto *button = new Button(upper);
    button->setObjectName(u"scratchButton"_s);
    Frame::set(button, QRectF(180, 170, 80, 25));
    button->setFont(Font::system(13));
    button->setTitle(u"去刮奖"_s, Button::Normal);
    button->setBackgroundImages(Images::image(u"300_80_A.png"_s), Images::image(u"300_80_B.png"_s));
    connect(button, &Button::clicked, this, &KorKingBoardViewController::getRewordBtnAction);
}

void KorKingBoardViewController::buildLower(QWidget *lower)
{
    m_horizontalView =
        BoardGrid::heads(lower, {.name = u"horizontalView"_s,
                                 .frame = QRectF(5, 0, 308, 30),
                                 .titles = {u"排名"_s, u"昵称"_s, m_descriptor.thirdColumn, m_descriptor.fourthColumn},
                                 .columns = kColumns,
                                 .lines = kLines,
                                 .titleName = u"caption"_s});

    m_myScrollView = new ScrollView(lower);
    m_myScrollView->setObjectName(u"myScrollView"_s);
    Background::set(m_myScrollView, Qt::white);
    // The list takes the screen height less 300, so on a 480-high screen it is 180 high.
    Frame::set(m_myScrollView, QRectF(5, 30, 310, Device::instance().screenBounds().height() - 300));
    m_myScrollView->setShowsVerticalScrollIndicator(true);
    m_myScrollView->setPagingEnabled(false);
}

void KorKingBoardViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // The board is cleared before load so rows from the last appearance do not linger while the
    // new board comes in. The id is refreshed before load so showBoard ranks against the current
    // user.
    m_model.noteAppearance();
    clearBoard();
    if (m_descriptor.idAtEachAppearance)
        m_myselfID = UserRecord::reloaded().id();
    m_model.load();
}

void KorKingBoardViewController::clearBoard()
{
    // Before loadView there is no scroll view, so there is nothing to clear.
    if (!m_myScrollView)
        return;
    BoardGrid::clear(m_myScrollView);
}

void KorKingBoardViewController::getRewordBtnAction()
{
    AppNavigation::presentOverTabs(u"KorGuaGuaLeViewController"_s, true);
}

void KorKingBoardViewController::executeLoginAction() { m_model.executeLoginAction(); }

void KorKingBoardViewController::httpOk(const HttpResult &result) { m_model.httpOk(result); }

void KorKingBoardViewController::showBoard(const QJsonObject &reply)
{
    const QJsonArray rows = reply.value(BoardField::dayTop).toArray();
    const int n = int(rows.size());
    m_allContentCount = n;
    if (!m_myScrollView)
        return;
    const QString fourth = m_descriptor.fourthField;
    // Rows are captured by value, so the callback does not depend on this function's locals.
    auto texts = [rows, fourth](int i) -> QStringList {
        const BoardRecord record(rows.at(i));
        return {record.place(), record.nickname(), record.point(), record.text(fourth)};
    };
    BoardGrid::fill(m_myScrollView, n, texts,
                    {.columns = kColumns,
                     .lines = kLines,
                     .width = 308,
                     .extraHeight = 50,
                     .contentWidth = 310,
                     .points = 13,
                     .cellName = [](int row, int) -> QString { return kRowName + QString::number(row); }});

    if (m_income)
        m_income->setText(JsonValue::textOr(reply.value(BoardField::mypoint)));
    // An empty board leaves the rank label with whatever text it had.
    if (n == 0 || !m_rank)
        return;
    // The rank is the 1-based position of the first row that belongs to the user: a match in the
    // third row shows "3", and no match shows "无".
    for (int i = 0; i < n; ++i) {
        if (BoardRecord(rows.at(i)).isOf(m_myselfID)) {
            m_rank->setText(QString::number(i + 1));
            return;
        }
    }
    m_rank->setText(u"无"_s);
}

QStringList KorKingBoardViewController::rowTexts(int i) const
{
    // Finds the cells by the name showBoard gave them; past the last row none are found.
    return BoardGrid::texts(m_myScrollView, kRowName + QString::number(i));
}

void KorKingBoardViewController::backAction()
{
    // Nothing happens when the screen is not on a navigation stack.
    if (NavigationController *nav = navigationController())
        nav->popViewController(true);
}
