/*
 * A plain table with one row per entry of m_titleArr1, each drawn as a KorEarnPublicCell at the
 * fixed row height. makeTableView builds the table inside m_content and makes this object its data
 * source and delegate, so the table then asks numberOfRowsInSection, heightForRowAtIndexPath and
 * rowCell for its rows.
 */
#include "earn/EarnListViewController.h"

#include "platform/Device.h"
#include "platform/Images.h"
#include "platform/TableCells.h"
#include "ui/AppColors.h"
#include "ui/KorEarnPublicCell.h"

#include <QLabel>

using namespace Qt::StringLiterals;

int EarnListViewController::numberOfRowsInSection(TableView *, int) { return int(m_titleArr1.size()); }

qreal EarnListViewController::heightForRowAtIndexPath(TableView *, const IndexPath &) { return kRowHeight; }

void EarnListViewController::makeTableView()
{
    const QSize screen = Device::instance().screenBounds();
    m_tableView1 = new TableView(TableView::Style::Plain, m_content);
    m_tableView1->setObjectName(u"tableView1"_s);
    // The table is 110 shorter than the screen bounds: 458 high on a 568-high screen.
    m_tableView1->setGeometry(0, 0, screen.width(), screen.height() - 110);
    m_tableView1->setRowHeight(kRowHeight);
    m_tableView1->setSelectedBackgroundColor(AppColors::selectedRow());
    m_tableView1->setDataSource(this);
    m_tableView1->setDelegate(this);
    m_tableView1->show();
}

TableViewCell *EarnListViewController::rowCell(TableView *table, const IndexPath &indexPath, const Row &row)
{
    auto *cell = cellFor<KorEarnPublicCell>(table, indexPath);
    cell->headImg()->setPixmap(Images::image(row.image));
    // The title is looked up under the row number as text, row 2 under "2". The picture, detail,
    // value and title colour come from row.
    cell->titleLabel()->setText(m_titleArr1.value(QString::number(indexPath.row)));
    cell->deltailLabel()->setText(row.detail);
    cell->valueLabel()->setText(row.value);
    QPalette p = cell->titleLabel()->palette();
    p.setColor(QPalette::WindowText, row.titleColour);
    cell->titleLabel()->setPalette(p);
    cell->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
    cell->setSelectedBackgroundColor(AppColors::selectedRow());
    return cell;
}
