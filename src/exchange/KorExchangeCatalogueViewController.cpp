/*
 * Describes six exchange screens as ExchangeCatalogue values: titles, rows with item names and
 * images, frames, price colours, scrolling and an optional footer. At static initialisation one
 * ScreenFactory entry is registered per catalogue class name, each building a
 * KorExchangeCatalogueViewController over that catalogue. The controller copies its catalogue and,
 * in loadView, fills parallel name, price-text and image lists that the table callbacks read by
 * row. Selecting a row sends a visitor to the account settings screen after an alert, or hands an
 * ExchangeOrder to the detail screen.
 */
#include "exchange/KorExchangeCatalogueViewController.h"

#include "exchange/KorConfigDictUtil.h"
#include "platform/Alert.h"
#include "platform/Font.h"
#include "platform/Frame.h"
#include "platform/Images.h"
#include "platform/NavigationController.h"
#include "platform/ScreenFactory.h"
#include "platform/TableCells.h"
#include "store/KorBusinessContext.h"
#include "store/UserRecord.h"
#include "ui/AppColors.h"
#include "ui/KorUILabel.h"

#include <QLabel>

using namespace Qt::StringLiterals;

namespace {
// These object names let cellForRowAtIndexPath find its own labels in a cell that was already
// filled.
const QString kNameLabel = u"nameLabel"_s;
const QString kPriceLabel = u"priceLabel"_s;
const QString kImageView = u"rowImage"_s;
const QRectF kNameFrame(65, 10, 150, 30);
const QColor kGreen(50, 200, 100);

using Row = ExchangeCatalogue::Row;

// Every row shares one image and keeps a null frame, so imageFrameOf falls back to the catalogue's
// frame.
QList<Row> rowsWithImage(const QStringList &names, const QString &image)
{
    QList<Row> rows;
    for (const QString &name : names)
        rows.append({name, image, {}});
    return rows;
}

QList<ExchangeCatalogue> buildCatalogues()
{
    QList<ExchangeCatalogue> list;

    ExchangeCatalogue qb;
    qb.className = u"KorExchangeQBViewController"_s;
    qb.title = u"兑换QB"_s;
    qb.rows = rowsWithImage({u"Q币1个"_s, u"Q币5个"_s, u"Q币10个"_s, u"Q币20个"_s, u"Q币30个"_s}, u"qb.png"_s);
    qb.imageFrame = QRectF(15, 5, 40, 40);
    qb.priceFrame = QRectF(240, 10, 50, 30);
    qb.priceAlignment = Qt::AlignRight | Qt::AlignVCenter;
    qb.firstPriceColour = kGreen;
    qb.otherPriceColour = Qt::red;
    qb.scrolls = true;
    // Only this catalogue sets heightTrim and scrolling here; the others keep their defaults.
    qb.heightTrim = 0;
    list.append(qb);

    ExchangeCatalogue qq;
    qq.className = u"KorExchangeQQBusiViewController"_s;
    qq.title = u"兑换QQ业务"_s;
    qq.rows = {
        {u"QQ会员一个月"_s, u"qqvip.png"_s, {}},  {u"QQ黄钻一个月"_s, u"qqhuang.png"_s, {}},
        {u"QQ红钻一个月"_s, u"qqhong.png"_s, {}}, {u"QQ蓝钻一个月"_s, u"qqlan.png"_s, {}},
        {u"QQ绿钻一个月"_s, u"qqlv.png"_s, {}},   {u"超级QQ一个月"_s, u"chaoqq.png"_s, {}},
    };
    qq.imageFrame = QRectF(15, 10, 35, 30);
    qq.priceFrame = QRectF(240, 0, 50, 50);
    qq.firstPriceColour = qq.otherPriceColour = kGreen;
    list.append(qq);

    ExchangeCatalogue alipay;
    alipay.className = u"KorExchangeAlipayViewController"_s;
    alipay.title = u"兑换支付宝"_s;
    alipay.rows = rowsWithImage({u"支付宝充值10元"_s, u"支付宝充值20元"_s, u"支付宝充值30元"_s, u"支付宝充值50元"_s,
                                 u"支付宝充值100元"_s, u"支付宝充值500元"_s},
                                u"zfb.png"_s);
    alipay.imageFrame = QRectF(15, 5, 40, 40);
    alipay.priceFrame = QRectF(240, 0, 60, 50);
    alipay.firstPriceColour = alipay.otherPriceColour = kGreen;
    list.append(alipay);

    ExchangeCatalogue callFee;
    callFee.className = u"KorExchangeCallFeeViewController"_s;
    callFee.title = u"兑换话费"_s;
    callFee.rows =
        rowsWithImage({u"充值卡20元"_s, u"充值卡30元"_s, u"充值卡50元"_s, u"充值卡100元"_s}, u"huafei.png"_s);
    callFee.imageFrame = QRectF(15, 10, 35, 30);
    callFee.priceFrame = QRectF(240, 0, 50, 50);
    callFee.firstPriceColour = kGreen;
    callFee.otherPriceColour = Qt::red;
    // Only the call-fee catalogue maps its row names through the card table before pricing and
    // ordering; the others use the row name as the item name.
    callFee.itemName = ExchangeCatalogue::ItemName::CallFee;
    list.append(callFee);

    // Tenpay starts as a copy of Alipay, so it keeps Alipay's frames and colours and replaces only
    // class name, title and rows.
    ExchangeCatalogue tenpay = alipay;
    tenpay.className = u"KorExchangeCFTViewController"_s;
    tenpay.title = u"兑换财付通"_s;
    tenpay.rows = rowsWithImage({u"财付通充值10元"_s, u"财付通充值20元"_s, u"财付通充值30元"_s, u"财付通充值50元"_s,
                                 u"财付通充值100元"_s, u"财付通充值500元"_s},
                                u"caifutong.png"_s);
    list.append(tenpay);

    ExchangeCatalogue apple;
    apple.className = u"KorExchangeAppleProViewController"_s;
    apple.title = u"兑换苹果系列"_s;
    // The two Mac rows use this flatter frame instead of the catalogue's square one.
    const QRectF wide(15, 12, 40, 26);
    apple.rows = {
        {u"ipad air(16G)"_s, u"icon_ipad_mini.png"_s, {}},       {u"iphone 5C(16G)"_s, u"icon_iphone5c.png"_s, {}},
        {u"iphone 5S(16G)"_s, u"icon_iphone5s.png"_s, {}},       {u"imac(27寸,3.4GHZ)"_s, u"imac.png"_s, {}},
        {u"mac air(13寸,256GB)"_s, u"icon_mac_air.png"_s, wide}, {u"mac pro(15寸,2.3G)"_s, u"icon_mac_pro.png"_s, wide},
    };
    apple.imageFrame = QRectF(15, 5, 40, 40);
    apple.priceFrame = QRectF(220, 0, 80, 50);
    apple.firstPriceColour = apple.otherPriceColour = kGreen;
    apple.footer = u"本奖品与苹果公司无任何关系"_s;
    list.append(apple);

    return list;
}

// Runs during static initialisation, after kGreen and the frames above it in this file are built;
// each factory captures a reference into the static list from all(), which lives for the whole
// program.
[[maybe_unused]] const bool registered = [] {
    for (const ExchangeCatalogue &catalogue : ExchangeCatalogue::all()) {
        ScreenFactory::add(catalogue.className, [&catalogue]() -> ViewController * {
            return new KorExchangeCatalogueViewController(catalogue);
        });
    }
    return true;
}();
} // namespace

const QList<ExchangeCatalogue> &ExchangeCatalogue::all()
{
    static const QList<ExchangeCatalogue> catalogues = buildCatalogues();
    return catalogues;
}

const ExchangeCatalogue *ExchangeCatalogue::find(const QString &className)
{
    for (const ExchangeCatalogue &catalogue : all()) {
        // Linear search; the first catalogue with that class name is returned, or nullptr.
        if (catalogue.className == className)
            return &catalogue;
    }
    return nullptr;
}

QString ExchangeCatalogue::itemNameOf(int row) const
{
    // row must be within rows.
    const QString &name = rows.at(row).name;
    return itemName == ItemName::CallFee ? KorConfigDictUtil::getCallFeeCardValue(name) : name;
}

QString ExchangeCatalogue::priceTextOf(int row) const
{
    // Example: a price of 150000 gives "15.0", which is chopped to "(15万)", while 25000 gives
    // "(2.5万)"; an unknown item has price 0 and shows "(0万)".
    QString wan = KorConfigDictUtil::getWanFromGe(KorConfigDictUtil::getExchangePointValue(itemNameOf(row)));
    if (wan.endsWith(u".0"_s))
        wan.chop(2);
    return u"(%1万)"_s.arg(wan);
}

QRectF ExchangeCatalogue::imageFrameOf(int row) const
{
    const QRectF &own = rows.at(row).imageFrame;
    // A row's own frame wins when set; the default-constructed QRectF in the rows is null.
    return own.isNull() ? imageFrame : own;
}

KorExchangeCatalogueViewController::KorExchangeCatalogueViewController(const ExchangeCatalogue &catalogue,
                                                                       QObject *parent)
    : ViewController(parent)
    , m_catalogue(catalogue)
{
}

void KorExchangeCatalogueViewController::loadView()
{
    ViewController::loadView();
    QWidget *content = UiViewTop::initTopView2(view(), m_catalogue.title, this);

    // Clearing first keeps a repeated loadView from appending every row twice.
    m_nameArr.clear();
    m_valueArr.clear();
    m_imageArr.clear();
    for (int row = 0; row < m_catalogue.rows.size(); ++row) {
        m_nameArr.append(m_catalogue.rows.at(row).name);
        m_valueArr.append(m_catalogue.priceTextOf(row));
        m_imageArr.append(m_catalogue.rows.at(row).image);
    }

    // The table is exactly as tall as its rows, less heightTrim, so it scrolls only when scrolls
    // is set.
    const qreal rowsHeight = kRowHeight * m_nameArr.size();
    m_myTableView = new TableView(TableView::Style::Plain, content);
    m_myTableView->setObjectName(u"myTableView"_s);
    Frame::set(m_myTableView, QRectF(5, 0, 310, rowsHeight - m_catalogue.heightTrim));
    m_myTableView->setRowHeight(kRowHeight);
    m_myTableView->setScrollEnabled(m_catalogue.scrolls);
    m_myTableView->setSelectedBackgroundColor(AppColors::selectedRow());
    m_myTableView->setDataSource(this);
    m_myTableView->setDelegate(this);
    m_myTableView->reloadData();

    if (!m_catalogue.footer.isEmpty()) {
        // The footer starts one point above the rows' bottom edge.
        auto *footer = new KorUILabel(QRectF(5, rowsHeight - 1, 300, 70), QColor(Qt::red), content);
        footer->setObjectName(u"footerLabel"_s);
        footer->setWordWrap(true);
        footer->setText(m_catalogue.footer);
    }
}

void KorExchangeCatalogueViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // The gate must see a mobile number bound since the screen was opened.
    UserRecord::reloaded();
}

void KorExchangeCatalogueViewController::backAction()
{
    if (NavigationController *nav = navigationController())
        nav->popViewController(true);
}

// Counts the lists filled in loadView, so the table has no rows before loadView runs.
int KorExchangeCatalogueViewController::numberOfRowsInSection(TableView *, int) { return int(m_nameArr.size()); }

qreal KorExchangeCatalogueViewController::heightForRowAtIndexPath(TableView *, const IndexPath &) { return kRowHeight; }

TableViewCell *KorExchangeCatalogueViewController::cellForRowAtIndexPath(TableView *table, const IndexPath &indexPath)
{
    auto *cell = cellFor<TableViewCell>(table, indexPath);
    // Every row has a cell of its own: one that was kept is filled already.
    if (cell->contentView()->findChild<QLabel *>(kNameLabel))
        return cell;
    const int row = indexPath.row;

    auto *image = new QLabel(cell->contentView());
    image->setObjectName(kImageView);
    image->setScaledContents(true);
    image->setPixmap(Images::image(m_imageArr.at(row)));
    Frame::set(image, m_catalogue.imageFrameOf(row));

    auto *name = new KorUILabel(kNameFrame, Font::boldSystem(15), cell->contentView());
    name->setObjectName(kNameLabel);
    name->setText(m_nameArr.at(row));

    // Row 0 takes firstPriceColour: in the QB and call-fee catalogues it is green and the rest
    // red.
    const QColor &colour = row == 0 ? m_catalogue.firstPriceColour : m_catalogue.otherPriceColour;
    auto *price = new KorUILabel(m_catalogue.priceFrame, Font::boldSystem(14), colour, cell->contentView());
    price->setObjectName(kPriceLabel);
    price->setAlignment(m_catalogue.priceAlignment);
    price->setText(m_valueArr.at(row));

    cell->setSelectedBackgroundColor(AppColors::selectedRow());
    return cell;
}

HandOff::ExchangeOrder KorExchangeCatalogueViewController::orderFor(int row) const
{
    // The order carries the mapped item name, the price text as shown and the catalogue's class
    // name.
    return {m_catalogue.itemNameOf(row), m_valueArr.at(row), m_catalogue.className};
}

void KorExchangeCatalogueViewController::didSelectRowAtIndexPath(TableView *, const IndexPath &indexPath)
{
    // The table deselects the row by itself after its 0.2 s.
    const int row = indexPath.row;
    // Indexes outside the filled lists are ignored.
    if (row < 0 || row >= m_nameArr.size())
        return;
    if (UserRecord::current().isVisitor()) {
        // The QPointer lets the alert's answer do nothing when the controller is gone before the
        // user taps.
        Alert::show(kAlertTitle, kAlertMessage, {kAlertButton}, [self = QPointer(this)](int) {
            if (self)
                self->pushScreen(u"KorAccountSettingViewController"_s);
        });
        return;
    }
    // Whatever an earlier screen left there is dropped.
    orderFor(row).give();
    // The detail screen is built by class name through ScreenFactory.
    pushScreen(u"KorExchangeDetailViewController"_s);
}

void KorExchangeCatalogueViewController::pushScreen(const QString &className)
{
    // Without a navigation controller nothing is created or pushed.
    if (NavigationController *nav = navigationController())
        nav->pushViewController(ScreenFactory::create(className), true);
}
