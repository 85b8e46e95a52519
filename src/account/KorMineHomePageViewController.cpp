/*
 * Builds the mine tab from the stored user record: a header with picture, exchanged total and
 * level line, a rounded box with two point figures, and a fixed three-row table of counts.
 * loadView reloads the record once and lays out the widgets. viewWillAppear reads the in-memory
 * record each time the tab shows and refills the labels and the table, so figures changed on other
 * screens appear without rebuilding. A tap on a row or on the header arrow writes a page index to
 * the RecordsPage hand-off and pushes KorMineMainViewController, which reads the index when it
 * appears.
 */
#include "account/KorMineHomePageViewController.h"

#include "account/KorMineMainViewController.h"
#include "platform/Background.h"
#include "platform/Button.h"
#include "platform/Device.h"
#include "platform/Font.h"
#include "platform/Frame.h"
#include "platform/Images.h"
#include "platform/NavigationController.h"
#include "platform/ScreenFactory.h"
#include "platform/TableCells.h"
#include "protocol/ApiNames.h"
#include "store/JsonValue.h"
#include "store/KorBusinessContext.h"
#include "store/ScreenHandOffs.h"
#include "store/UserRecord.h"
#include "store/WanText.h"
#include "ui/AppColors.h"
#include "ui/KorHomeCell.h"
#include "ui/KorUILabel.h"
#include "ui/UiViewTop.h"

#include <QLabel>
#include <QPainter>

using namespace Qt::StringLiterals;

LUMENO_REGISTER_SCREEN(KorMineHomePageViewController)

namespace {
// The header covers 0 to 142. The 80-tall figures band runs from 147 to 227, and the rows start
// right where it ends.
constexpr qreal kHeaderHeight = 142;
constexpr qreal kFiguresTop = 147;
constexpr qreal kRowsTop = 227;
const QColor kBoxBorder(128, 128, 128);

struct Row {
    const char16_t *title;
    const QString &countField;
};
// The order matters: row i opens page i + 1 of the records container, whose pages 1 to 3 are task,
// exchange and invitation records.
const Row kRows[] = {
    {u"任务记录", UserField::tasksCount},
    {u"兑换记录", UserField::exchangedCount},
    {u"邀请记录", UserField::refererCount},
};

// The white box of the two figures: rounded corners and a thin grey edge.
class FiguresBox : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // The pen is 0.5 wide, and the rect is inset by half of that so the whole stroke stays inside
    // the widget rather than being clipped at its edges.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(kBoxBorder, 0.5));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), 5, 5);
    }
};

QString wan(const UserRecord &record, const QString &field)
{
    // The raw JSON value is passed as is. A field missing from the record arrives as an undefined
    // QJsonValue, as QJsonObject::value returns for missing keys.
    return WanText::getWanFromGe(record.json().value(field)) + u"万"_s;
}
} // namespace

KorMineHomePageViewController::KorMineHomePageViewController(QObject *parent)
    : ViewController(parent)
{
}

void KorMineHomePageViewController::loadView()
{
    // The base call comes first so view() exists. reloaded() takes the stored record, while
    // viewWillAppear later uses current().
    ViewController::loadView();
    const UserRecord record = UserRecord::reloaded();
    QWidget *content = UiViewTop::initTopView(view(), u"用户ID:%1"_s.arg(record.id()));
    addHeader(content);
    addFigures(content);

    const int width = Device::instance().screenBounds().width();
    auto *rows = new QWidget(content);
    rows->setObjectName(u"rowsArea"_s);
    // The rows area fills whatever height the content has left below the figures.
    Frame::set(rows, QRectF(0, kRowsTop, width, content->height() - kRowsTop));
    m_myTableView = new TableView(TableView::Style::Plain, rows);
    m_myTableView->setObjectName(u"myTableView"_s);
    Frame::set(m_myTableView, QRectF(5, 5, 310, rows->height()));
    // With scrolling off, the three rows must share the table's height; heightForRowAtIndexPath
    // divides that height for them.
    m_myTableView->setScrollEnabled(false);
    m_myTableView->setSelectedBackgroundColor(AppColors::selectedRow());
    // Data source and delegate are set last, after the widgets they fill exist.
    m_myTableView->setDataSource(this);
    m_myTableView->setDelegate(this);
}

void KorMineHomePageViewController::addHeader(QWidget *content)
{
    const int width = Device::instance().screenBounds().width();
    auto *header = new QWidget(content);
    header->setObjectName(u"headerArea"_s);
    Frame::set(header, QRectF(0, 0, width, kHeaderHeight));
    // The pictures are drawn for the double-density screen; the bundle picks the file.
    m_backgroundIV = Images::imageView(header, u"backgroundIV"_s, u"bg.png"_s, QRectF(0, 0, 320, kHeaderHeight));
    // Square, so filling the square frame keeps its aspect.
    Images::imageView(m_backgroundIV, u"headPicture"_s, u"headpic.png"_s, QRectF(20, 30, 80, 80));

    // Both lines are children of the background picture, so they draw over it.
    m_exchangedLine = KorUILabel::make(m_backgroundIV, u"exchangedLine"_s, QRectF(110, 40, 230, 30), 20);
    m_exchangedLine->setTextColor(Qt::white);
    m_levelLine = KorUILabel::make(m_backgroundIV, u"levelLine"_s, QRectF(110, 75, 230, 30), 16);
    m_levelLine->setTextColor(Qt::white);

    auto *arrow = new Button(header);
    arrow->setObjectName(u"arrowButton"_s);
    // The button covers the right 70 points for the full header height, a larger target than the
    // arrow picture itself.
    Frame::set(arrow, QRectF(250, 0, 70, kHeaderHeight));
    arrow->setImage(Images::image(u"arrow.png"_s), Button::Normal);
    // The same picture in both states, so a press shows no visual change.
    arrow->setImage(Images::image(u"arrow.png"_s), Button::Highlighted);
    connect(arrow, &Button::clicked, this, &KorMineHomePageViewController::skipToMineInformation);
}

void KorMineHomePageViewController::addFigures(QWidget *content)
{
    const int width = Device::instance().screenBounds().width();
    auto *band = new QWidget(content);
    band->setObjectName(u"figuresBand"_s);
    Frame::set(band, QRectF(0, kFiguresTop, width, 80));
    auto *box = new FiguresBox(band);
    box->setObjectName(u"figuresBox"_s);
    Frame::set(box, QRectF(5, 0, 310, 80));
    // This gives 155: the left figure spans 0 to 155, the right one 155 to 310, and the divider
    // sits at 155.
    const qreal half = 310 / 2.0;

    auto *divider = new QWidget(box);
    divider->setObjectName(u"figuresDivider"_s);
    Background::set(divider, kBoxBorder);
    Frame::set(divider, QRectF(half, 0, 0.5, 80));

    Images::imageView(box, u"gainIcon"_s, u"icon_gain.png"_s, QRectF(10, 5, 20, 20));
    KorUILabel::make(box, u"gainCaption"_s, QRectF(40, 5, 80, 20), 16)->setText(u"累计已赚"_s);
    m_totalEarn = KorUILabel::make(box, u"totalEarn"_s, QRectF(0, 35, half, 25), 24, KorUILabel::AlignCenter);
    m_totalEarn->setTextColor(Qt::red);

    Images::imageView(box, u"remainIcon"_s, u"icon_remain.png"_s, QRectF(half + 10, 5, 20, 20));
    KorUILabel::make(box, u"remainCaption"_s, QRectF(half + 40, 5, 80, 20), 16)->setText(u"可用Lumbi"_s);
    m_availabelLumbi =
        KorUILabel::make(box, u"availabelLumbi"_s, QRectF(half, 35, half, 25), 24, KorUILabel::AlignCenter);
    m_availabelLumbi->setTextColor(Qt::red);
}

void KorMineHomePageViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // The in-memory record, which the screens that book points keep current.
    const UserRecord record = UserRecord::current();
    if (m_exchangedLine)
        m_exchangedLine->setText(u"已兑换:"_s + wan(record, UserField::exchangedPointsCount));
    if (m_levelLine)
        m_levelLine->setText(u"等级:%1    签到天数:%2"_s.arg(record.text(UserField::level).value_or(QString()),
                                                             record.text(UserField::signCount).value_or(QString())));
    if (m_totalEarn)
        m_totalEarn->setText(wan(record, UserField::pointsCount));
    // The balance the order form checks, not the total minus the exchanged amount.
    if (m_availabelLumbi)
        m_availabelLumbi->setText(wan(record, UserField::availablePointsCount));
    // The counts change with the figures: the rows are filled again too.
    if (m_myTableView)
        m_myTableView->reloadData();
}

// The section is ignored, so a single section is assumed.
int KorMineHomePageViewController::numberOfRowsInSection(TableView *, int) { return kRowCount; }

qreal KorMineHomePageViewController::heightForRowAtIndexPath(TableView *table, const IndexPath &)
{
    // For example, a 300-point table gives (300 - 5) / 3 ≈ 98.3 points per row.
    return (table->height() - 5) / qreal(kRowCount);
}

TableViewCell *KorMineHomePageViewController::cellForRowAtIndexPath(TableView *table, const IndexPath &indexPath)
{
    auto *cell = cellFor<KorHomeCell>(table, indexPath);
    cell->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
    cell->setSelectedBackgroundColor(AppColors::selectedRow());
    // A row outside 0 to 2 gets a styled cell with no text.
    if (indexPath.row < 0 || indexPath.row >= kRowCount)
        return cell;
    const Row &row = kRows[indexPath.row];
    // A count the record lacks reads as none.
    const QString count = UserRecord::current().text(row.countField).value_or(u"0"_s);
    cell->leftLabel()->setText(QString::fromUtf16(row.title));
    cell->rightLabel()->setText(u"(%1次)"_s.arg(count));
    return cell;
}

// Row 0 opens page 1 (task records), row 1 opens page 2, and row 2 opens page 3.
void KorMineHomePageViewController::didSelectRowAtIndexPath(TableView *, const IndexPath &indexPath)
{
    // The table clears the row's highlight itself, 0.2 s after the tap.
    openRecords(indexPath.row + 1);
}

void KorMineHomePageViewController::skipToMineInformation() { openRecords(0); }

void KorMineHomePageViewController::openRecords(int page)
{
    // The index is written before the push, because KorMineMainViewController reads it in
    // viewWillAppear. The push is not animated. Without a navigation controller, the index stays
    // set and nothing opens.
    HandOff::RecordsPage::give(page);
    if (NavigationController *nav = navigationController())
        nav->pushViewController(new KorMineMainViewController, false);
}
