#include "ui/widgets/RecordGridViewController.h"

#include "platform/Background.h"
#include "platform/Device.h"
#include "platform/Font.h"
#include "platform/Frame.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/TableCells.h"
#include "platform/TextNumber.h"
#include "store/JsonValue.h"
#include "store/ScreenHandOffs.h"
#include "ui/AppColors.h"
#include "ui/KorUILabel.h"

#include <QFontMetricsF>
#include <QResizeEvent>

using namespace Qt::StringLiterals;

namespace {
// The phone leaves the list this much of the screen; the page may have less (below a
// tab strip), and Qt would cut rows off where the phone lets them reach past the page.
constexpr qreal kScreenAllowance = 134;
// A caption ends this far before the next column's line.
constexpr qreal kCaptionLineGap = 1;

// The page's view: lays its content out again whenever the container resizes it.
class RecordPageView : public QWidget
{
public:
    explicit RecordPageView(std::function<void()> resized)
        : m_resized(std::move(resized))
    {
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        if (m_resized)
            m_resized();
    }

private:
    std::function<void()> m_resized;
};

// 13 points, or smaller where our face's Latin letters make a caption too wide for its
// column ("奖励Lumbi" in 60 points): shown whole rather than cut.
QFont captionFont(const QString &caption, qreal width)
{
    constexpr int kPoints = 13;
    constexpr int kSmallest = 10;
    int points = kPoints;
    while (points > kSmallest && QFontMetricsF(Font::system(points)).horizontalAdvance(caption) > width)
        --points;
    return Font::system(points);
}

QWidget *line(QWidget *parent, const QRectF &frame)
{
    auto *widget = new QWidget(parent);
    widget->setObjectName(u"headerDivider"_s);
    Background::set(widget, RecordGridCell::lineColor());
    Frame::set(widget, frame);
    return widget;
}
} // namespace

RecordGridViewController::RecordGridViewController(Config config, QObject *parent)
    : ViewController(parent)
    , m_config(std::move(config))
    , m_model(m_config.endpoint, m_config.currentDeviceIdAsImei)
{
    connect(&m_model, &RecordListModel::listed, this, &RecordGridViewController::draw);
    connect(&m_model, &FeatureModel::reloggedIn, this, &RecordGridViewController::getData);
}

RecordGridViewController::~RecordGridViewController() = default;

RecordGridViewController::Column
RecordGridViewController::fieldColumn(const QString &caption, const RecordGridCell::Column &cell, const QString &field)
{
    return {caption, cell, [field](const QJsonObject &record) { return JsonValue::textOr(record.value(field)); }};
}

QList<RecordGridCell::Column> RecordGridViewController::cellColumns() const
{
    QList<RecordGridCell::Column> cells;
    for (const Column &column : m_config.columns)
        cells.append(column.cell);
    return cells;
}

void RecordGridViewController::loadView()
{
    // The view may outlive its screen by a moment while a container is taken down.
    auto *page = new RecordPageView([self = QPointer(this)] {
        if (self)
            self->layoutContent();
    });
    page->resize(Device::instance().screenBounds());
    setView(page);
    Background::set(page, AppColors::background());

    m_horizontalView0 = new QWidget(page);
    m_horizontalView0->setObjectName(u"horizontalView0"_s);
    Background::set(m_horizontalView0, AppColors::bar());
    Frame::set(m_horizontalView0, QRectF(1, 0, RecordGridCell::kWidth - 2, kHeaderHeight));
    // In the header's own coordinates: it starts one point in.
    for (const qreal x : RecordGridCell::lineXs(cellColumns()))
        line(m_horizontalView0, QRectF(x - 1, 0, 1, kHeaderHeight));
    for (const Column &column : std::as_const(m_config.columns)) {
        // Between its column's lines, which the header starts one point in from, and within
        // the header.
        const qreal width = std::min(column.cell.width, m_horizontalView0->width() - column.cell.x) - kCaptionLineGap;
        auto *caption = new KorUILabel(QRectF(column.cell.x, 5, width, 20), captionFont(column.caption, width),
                                       KorUILabel::AlignCenter, Qt::white, m_horizontalView0);
        caption->setObjectName(column.cell.name + u"Caption"_s);
        caption->setText(column.caption);
    }

    m_contentView = new QWidget(page);
    m_contentView->setObjectName(u"contentView"_s);
    m_myScrollView = new TableView(TableView::Style::Plain, m_contentView);
    m_myScrollView->setObjectName(u"myScrollView"_s);
    m_myScrollView->setBackgroundColor(AppColors::background());
    m_myScrollView->setSeparatorStyle(TableView::SeparatorStyle::None);
    m_myScrollView->setRowHeight(RecordGridCell::kHeight);
    m_myScrollView->setShowsHorizontalScrollIndicator(false);
    m_myScrollView->setShowsVerticalScrollIndicator(true);
    m_myScrollView->setPagingEnabled(false);
    m_myScrollView->setScrollEnabled(true);
    // The line under the last row, and room below it.
    m_footer = new QWidget;
    m_footer->setObjectName(u"gridFooter"_s);
    m_footer->resize(int(RecordGridCell::kWidth), 0);
    auto *lastLine = new QWidget(m_footer);
    lastLine->setObjectName(u"rowLine"_s);
    Background::set(lastLine, RecordGridCell::lineColor());
    Frame::set(lastLine, QRectF(0, 0, RecordGridCell::kWidth, 1));
    m_myScrollView->setTableFooterView(m_footer);
    m_myScrollView->setDataSource(this);
    m_myScrollView->setDelegate(this);
    layoutContent();

    NotificationCenter::removeObserver(this, m_config.pageNotification);
    NotificationCenter::addObserver(this, m_config.pageNotification, [this](const auto &) { getData(); });
}

void RecordGridViewController::layoutContent()
{
    if (!m_contentView || !m_myScrollView)
        return;
    const qreal contentHeight = std::max<qreal>(0, view()->height() - kHeaderHeight);
    Frame::set(m_contentView, QRectF(0, kHeaderHeight, RecordGridCell::kWidth, contentHeight));
    const qreal listHeight = Device::instance().screenBounds().height() - kScreenAllowance;
    Frame::set(m_myScrollView, QRectF(0, 0, RecordGridCell::kWidth, std::min(listHeight, contentHeight)));
}

bool RecordGridViewController::openedOnThisPage() const
{
    const auto page = HandOff::RecordsPage::given();
    return page && TextNumber::leadingInteger(*page) == m_config.pageIndex;
}

void RecordGridViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    m_model.noteAppearance();
    if (!m_config.willAppearLogLine.isEmpty())
        Log::write(m_config.willAppearLogLine);
    if (m_config.clearOnWillAppear)
        draw({});
    if (m_config.firstLoad == FirstLoad::WillAppear && openedOnThisPage())
        getData();
}

void RecordGridViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    if (m_config.firstLoad == FirstLoad::DidAppear && openedOnThisPage())
        getData();
}

void RecordGridViewController::getData()
{
    draw({});
    m_model.load();
}

void RecordGridViewController::draw(const QJsonArray &list)
{
    m_listArr = list;
    if (!m_myScrollView)
        return;
    if (m_footer)
        m_footer->resize(int(RecordGridCell::kWidth), list.isEmpty() ? 0 : int(kFooterHeight));
    m_myScrollView->reloadData();
    m_myScrollView->setContentOffset(QPointF(0, 0));
}

void RecordGridViewController::executeLoginAction() { m_model.executeLoginAction(); }

void RecordGridViewController::httpOk(const HttpResult &result) { m_model.httpOk(result); }

int RecordGridViewController::numberOfRowsInSection(TableView *, int) { return allContentCount(); }

qreal RecordGridViewController::heightForRowAtIndexPath(TableView *, const IndexPath &)
{
    return RecordGridCell::kHeight;
}

TableViewCell *RecordGridViewController::cellForRowAtIndexPath(TableView *table, const IndexPath &indexPath)
{
    auto *cell = cellFor<RecordGridCell>(table, indexPath);
    cell->setColumns(cellColumns());
    // An entry that is no object shows an empty row: the rows still count the list's entries.
    const QJsonObject record = m_listArr.at(indexPath.row).toObject();
    QStringList texts;
    for (const Column &column : std::as_const(m_config.columns))
        texts.append(column.text ? column.text(record) : QString());
    cell->show(texts, indexPath.row == 0);
    return cell;
}
