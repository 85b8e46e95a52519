/*
 * The exchange tab: a balance title, six buttons opening the reward catalogues, and a table of
 * recent exchanges. The shared ExchangeListModel fetches the list and emits listArrived, which
 * showList draws. viewWillAppear decides between a fresh request and the cached copy from the time
 * of the last fetch, and refreshes the balance on every appearance. Table cells are built once and
 * refilled on every reuse through the kRowFields table.
 */
#include "exchange/KorExchangeMainViewController.h"

#include "app/AppNavigation.h"
#include "exchange/KorConfigDictUtil.h"
#include "platform/Background.h"
#include "platform/Button.h"
#include "platform/Clock.h"
#include "platform/Device.h"
#include "platform/Font.h"
#include "platform/Frame.h"
#include "platform/Images.h"
#include "platform/NavigationController.h"
#include "platform/ScreenFactory.h"
#include "platform/TableCells.h"
#include "platform/ViewTag.h"
#include "protocol/ApiNames.h"
#include "store/OrderRecord.h"
#include "store/UserRecord.h"
#include "ui/CellLabel.h"
#include "ui/KorUILabel.h"
#include "ui/MyTabBarViewController.h"
#include "ui/UiViewTop.h"

#include <QJsonObject>
#include <QLabel>

using namespace Qt::StringLiterals;

LUMENO_REGISTER_SCREEN(KorExchangeMainViewController)

namespace {
// A button's index in kButtons is its tag and its index in catalogueScreens, so both lists follow
// this order. The frames form a grid of three columns at x 5, 110 and 215 and two rows at y 5 and
// 100, each 100 by 90.
struct RewardButton {
    const char16_t *screen;
    const char16_t *image;
    const char16_t *selectedImage;
    qreal x;
    qreal y;
};

constexpr RewardButton kButtons[] = {
    {u"KorExchangeQBViewController", u"icon_qb.png", u"icon_qb_selected.png", 5, 5},
    {u"KorExchangeQQBusiViewController", u"icon_qq.png", u"icon_qq_selected.png", 110, 5},
    {u"KorExchangeAlipayViewController", u"icon_zfb.png", u"icon_zfb_selected.png", 215, 5},
    {u"KorExchangeCallFeeViewController", u"icon_fee.png", u"icon_fee_selected.png", 5, 100},
    {u"KorExchangeCFTViewController", u"icon_cft.png", u"icon_cft_selected.png", 110, 100},
    {u"KorExchangeAppleProViewController", u"icon_apple.png", u"icon_apple_selected.png", 215, 100},
};

const QString kRuleImage = u"horizontal_line.png"_s;
const QColor kHeaderColour(50, 200, 100);
const QColor kRowTextColour(248, 141, 39);

// The cell's labels are found again by name, so a reused cell is filled like a new one.
struct RowField {
    const char16_t *name;
    // A pointer to the OrderRecord getter that fills the column.
    QString (OrderRecord::*read)() const;
    QRectF frame;
};
const RowField kRowFields[] = {
    {u"nicknameLabel", &OrderRecord::nickname, QRectF(25, 0, 100, 20)},
    {u"withdrawTypeLabel", &OrderRecord::withdrawType, QRectF(125, 0, 110, 20)},
    {u"createdAtLabel", &OrderRecord::createdAt, QRectF(235, 0, 80, 20)},
};
} // namespace

// Built once on first call, in kButtons order.
const QStringList &KorExchangeMainViewController::catalogueScreens()
{
    static const QStringList names = [] {
        QStringList list;
        for (const RewardButton &b : kButtons)
            list.append(QString::fromUtf16(b.screen));
        return list;
    }();
    return names;
}

// Thirteen names: the normal and selected image of each of the six buttons, then the rule.
QStringList KorExchangeMainViewController::images()
{
    QStringList names;
    for (const RewardButton &b : kButtons)
        names << QString::fromUtf16(b.image) << QString::fromUtf16(b.selectedImage);
    return names << kRuleImage;
}

KorExchangeMainViewController::KorExchangeMainViewController(QObject *parent)
    : ViewController(parent)
{
    ExchangeListModel &model = sharedModel<ExchangeListModel>();
    // The new record's balance; the list comes again at the next appearance.
    connect(&model, &FeatureModel::reloggedIn, this, [this] { rebuildView(); });
    connect(&model, &ExchangeListModel::listArrived, this, &KorExchangeMainViewController::showList);
}

// The flags are reset here so that the first appearance after a load always fetches.
void KorExchangeMainViewController::loadView()
{
    ViewController::loadView();
    m_content = UiViewTop::initTopView(view(), QString());
    // The title label is found by its object name inside the view the top bar builds; a missing
    // label is handled by showBalance.
    m_titleLabel = view()->findChild<KorUILabel *>(u"topBarTitle"_s);
    showBalance();
    m_isFirstComeIn = true;
    m_isServerData = false;
    m_rows = QJsonArray();

    for (int tag = 0; tag < int(std::size(kButtons)); ++tag) {
        const RewardButton &b = kButtons[tag];
        auto *button = new Button(m_content);
        button->setObjectName(u"exchangeButton%1"_s.arg(tag));
        ViewTag::set(button, tag);
        Frame::set(button, QRectF(b.x, b.y, 100, 90));
        const QPixmap selected = Images::image(QString::fromUtf16(b.selectedImage));
        button->setImages(Images::image(QString::fromUtf16(b.image)), selected);
        connect(button, &Button::clicked, this, [this, tag] { skipToExchange(tag); });
    }

    auto *header = new QLabel(m_content);
    header->setObjectName(u"exchangeListHeader"_s);
    header->setFont(Font::boldSystem(14));
    QPalette palette = header->palette();
    palette.setColor(QPalette::WindowText, kHeaderColour);
    header->setPalette(palette);
    header->setText(u"最新兑换记录"_s);
    Frame::set(header, QRectF(5, 190, 180, 20));

    auto *line = new QLabel(m_content);
    line->setObjectName(u"horizontalLine"_s);
    line->setScaledContents(true);
    line->setPixmap(Images::image(kRuleImage));
    Frame::set(line, QRectF(-30, 210, 400, 1));

    m_myTableView = new TableView(TableView::Style::Plain, m_content);
    m_myTableView->setObjectName(u"myTableView"_s);
    // Starts just below the rule at y 210 and spans the screen's width.
    Frame::set(m_myTableView, QRectF(0, 211, Device::instance().screenBounds().width(), m_content->height() - 209));
    m_myTableView->setBackgroundColor(Qt::white);
    m_myTableView->setRowHeight(kRowHeight);
    m_myTableView->setSelectedBackgroundColor(kHeaderColour);
    m_myTableView->setDataSource(this);
    m_myTableView->setDelegate(this);
}

void KorExchangeMainViewController::showBalance()
{
    // Read again each time: an order elsewhere may have changed the balance.
    const UserRecord record = UserRecord::reloaded();
    // Converts the raw points value to units of 10,000 for the title.
    const QString wan = KorConfigDictUtil::getWanFromGe(record.json().value(UserField::availablePointsCount));
    if (m_titleLabel)
        m_titleLabel->setText(u"可兑换:%1万"_s.arg(wan));
}

// Example: a first appearance at t = 1000 fetches and stamps 1000; one at 1200 is 200 s later and
// shows the cache; one at 1400 is 400 s later, so it fetches again and stamps 1400. m_isServerData
// becomes true when the request is sent, before any reply.
void KorExchangeMainViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // The shell draws no tab as chosen by itself; each tab marks its own button.
    AppNavigation::selectTab(1);
    sharedModel<ExchangeListModel>().noteAppearance();
    showBalance();
    const qint64 now = Clock::currentSecsSinceEpoch();
    if (m_isFirstComeIn) {
        m_isFirstComeIn = false;
    } else if (now - m_oldTime < kRefetchSecs) {
        showCache();
        return;
    }
    m_oldTime = now;
    m_isServerData = true;
    requestList();
}

void KorExchangeMainViewController::requestList() { sharedModel<ExchangeListModel>().requestList(); }

// Reads the model's cached list, not a copy kept by this screen.
void KorExchangeMainViewController::showCache()
{
    m_isServerData = false;
    m_rows = ExchangeListModel::cachedList();
    if (m_myTableView)
        m_myTableView->reloadData();
}

void KorExchangeMainViewController::httpOk(const HttpResult &result)
{
    sharedModel<ExchangeListModel>().httpOk(result);
}

// The slot of listArrived; replaces the rows and redraws.
void KorExchangeMainViewController::showList(const QJsonArray &rows)
{
    m_rows = rows;
    m_isServerData = true;
    if (m_myTableView)
        m_myTableView->reloadData();
}

// A tag outside the six buttons, or no navigation controller, does nothing.
void KorExchangeMainViewController::skipToExchange(int tag)
{
    if (tag < 0 || tag >= catalogueScreens().size())
        return;
    if (NavigationController *nav = navigationController())
        nav->pushViewController(ScreenFactory::create(catalogueScreens().at(tag)), true);
}

// Every section gets the same count, all of m_rows.
int KorExchangeMainViewController::numberOfRowsInSection(TableView *, int) { return int(m_rows.size()); }

qreal KorExchangeMainViewController::heightForRowAtIndexPath(TableView *, const IndexPath &) { return kRowHeight; }

TableViewCell *KorExchangeMainViewController::cellForRowAtIndexPath(TableView *table, const IndexPath &indexPath)
{
    auto *cell = cellFor<TableViewCell>(table, indexPath);
    // The voice icon marks a cell whose labels already exist, so labels are made only once per
    // cell.
    if (!cell->contentView()->findChild<QLabel *>(u"voiceIcon"_s)) {
        auto *icon = new QLabel(cell->contentView());
        icon->setObjectName(u"voiceIcon"_s);
        icon->setScaledContents(true);
        icon->setPixmap(Images::image(u"icon_voice.png"_s));
        Frame::set(icon, QRectF(5, 1, 18, 18));
        for (const RowField &f : kRowFields)
            makeCellLabel(cell->contentView(), QString::fromUtf16(f.name), f.frame, 14,
                          Qt::AlignLeft | Qt::AlignVCenter, kRowTextColour);
        cell->setSelectedBackgroundColor(kHeaderColour);
    }
    // Filled every time: a reused cell shows the row of the latest list, not its first one.
    const OrderRecord record(m_rows.at(indexPath.row).toObject());
    for (const RowField &f : kRowFields) {
        if (auto *label = cell->contentView()->findChild<QLabel *>(QString::fromUtf16(f.name)))
            label->setText((record.*f.read)());
    }
    return cell;
}
