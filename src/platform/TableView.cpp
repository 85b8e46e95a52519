#include "platform/TableView.h"

#include "platform/TableViewCell.h"

#include <QTimer>
#include <cmath>

qreal TableViewDelegate::heightForRowAtIndexPath(TableView *table, const IndexPath &indexPath)
{
    Q_UNUSED(indexPath);
    return table->rowHeight();
}

qreal TableViewDelegate::heightForHeaderInSection(TableView *table, int section)
{
    Q_UNUSED(section);
    return table->style() == TableView::Style::Grouped ? 20 : 0;
}

namespace {
TableViewDelegate &defaultDelegate()
{
    static TableViewDelegate plain;
    return plain;
}

int whole(qreal value) { return static_cast<int>(std::lround(value)); }
} // namespace

TableView::TableView(Style style, QWidget *parent) : ScrollView(parent), m_style(style)
{
    setBackgroundColor(style == Style::Grouped ? QColor(239, 239, 244) : QColor(Qt::white));
}

void TableView::setBackgroundColor(const QColor &color)
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
}

void TableView::setSeparatorStyle(SeparatorStyle style)
{
    m_separatorStyle = style;
    for (const Row &row : std::as_const(m_rows))
        if (row.cell)
            row.cell->update();
}

void TableView::setSeparatorColor(const QColor &color)
{
    m_separatorColor = color;
    setSeparatorStyle(m_separatorStyle);
}

void TableView::setTableHeaderView(QWidget *header)
{
    if (m_tableHeader && m_tableHeader != header)
        m_tableHeader->deleteLater();
    m_tableHeader = header;
    if (header) {
        header->setParent(contentView());
        header->show();
    }
    layoutRows();
}

void TableView::setTableFooterView(QWidget *footer)
{
    if (m_tableFooter && m_tableFooter != footer)
        m_tableFooter->deleteLater();
    m_tableFooter = footer;
    if (footer) {
        footer->setParent(contentView());
        footer->show();
    }
    layoutRows();
}

TableViewCell *TableView::dequeueReusableCell(const QString &identifier)
{
    auto it = m_reusable.find(identifier);
    while (it != m_reusable.end()) {
        QPointer<TableViewCell> cell = it.value();
        it = m_reusable.erase(it);
        if (cell)
            return cell;
        it = m_reusable.find(identifier);
    }
    return nullptr;
}

void TableView::reloadData()
{
    // Every cell shown so far may be handed back for the row that asks for its identifier.
    for (const Row &row : std::as_const(m_rows))
        if (row.cell)
            m_reusable.insert(row.cell->reuseIdentifier(), row.cell);
    for (const Header &header : std::as_const(m_headers))
        if (header.view)
            header.view->deleteLater();
    m_rows.clear();
    m_headers.clear();
    m_rowCounts.clear();
    m_selected.reset();

    TableViewDataSource *source = dataSource();
    TableViewDelegate *del = delegate() ? delegate() : &defaultDelegate();
    const int sections = source ? std::max(0, source->numberOfSectionsInTableView(this)) : 0;
    for (int s = 0; s < sections; ++s) {
        Header header;
        header.height = std::max<qreal>(0, del->heightForHeaderInSection(this, s));
        header.view = del->viewForHeaderInSection(this, s);
        if (header.view) {
            header.view->setParent(contentView());
            header.view->show();
        }
        m_headers.append(header);
        const int rows = std::max(0, source->numberOfRowsInSection(this, s));
        m_rowCounts.append(rows);
        for (int r = 0; r < rows; ++r) {
            Row row;
            row.path = {s, r};
            row.height = std::max<qreal>(0, del->heightForRowAtIndexPath(this, row.path));
            row.cell = source->cellForRowAtIndexPath(this, row.path);
            if (row.cell) {
                // A cell the data source took from the pool is in use again.
                for (auto it = m_reusable.begin(); it != m_reusable.end();) {
                    if (it.value() == row.cell)
                        it = m_reusable.erase(it);
                    else
                        ++it;
                }
                row.cell->m_table = this;
                row.cell->setParent(contentView());
                row.cell->setHighlighted(false, false);
                row.cell->setSelected(false, false);
                row.cell->show();
            }
            m_rows.append(row);
        }
    }
    // What was not handed out again is gone.
    for (const auto &cell : std::as_const(m_reusable)) {
        if (cell) {
            cell->hide();
            cell->deleteLater();
        }
    }
    m_reusable.clear();
    layoutRows();
}

void TableView::layoutRows()
{
    const int w = width();
    qreal y = 0;
    if (m_tableHeader) {
        m_tableHeader->setGeometry(0, 0, w, m_tableHeader->height());
        y += m_tableHeader->height();
    }
    int rowIndex = 0;
    for (int s = 0; s < m_headers.size(); ++s) {
        Header &header = m_headers[s];
        header.y = y;
        if (header.view)
            header.view->setGeometry(0, whole(y), w, whole(header.height));
        y += header.height;
        for (int r = 0; r < m_rowCounts.value(s); ++r, ++rowIndex) {
            Row &row = m_rows[rowIndex];
            row.y = y;
            if (row.cell)
                row.cell->setGeometry(0, whole(y), w, whole(y + row.height) - whole(y));
            y += row.height;
        }
    }
    if (m_tableFooter) {
        m_tableFooter->setGeometry(0, whole(y), w, m_tableFooter->height());
        y += m_tableFooter->height();
    }
    setContentSize(QSizeF(w, y));
}

void TableView::resizeEvent(QResizeEvent *event)
{
    ScrollView::resizeEvent(event);
    layoutRows();
}

int TableView::numberOfRowsInSection(int section) const { return m_rowCounts.value(section); }

const TableView::Row *TableView::rowAt(const IndexPath &indexPath) const
{
    for (const Row &row : m_rows)
        if (row.path == indexPath)
            return &row;
    return nullptr;
}

TableViewCell *TableView::cellForRowAtIndexPath(const IndexPath &indexPath) const
{
    const Row *row = rowAt(indexPath);
    return row ? row->cell.data() : nullptr;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell *cell) const
{
    for (const Row &row : m_rows)
        if (cell && row.cell == cell)
            return row.path;
    return std::nullopt;
}

QList<TableViewCell *> TableView::visibleCells() const
{
    QList<TableViewCell *> cells;
    const QRectF visible(contentOffset(), QSizeF(size()));
    for (const Row &row : m_rows)
        if (row.cell && visible.intersects(QRectF(0, row.y, width(), row.height)))
            cells.append(row.cell);
    return cells;
}

QRectF TableView::rectForRowAtIndexPath(const IndexPath &indexPath) const
{
    const Row *row = rowAt(indexPath);
    return row ? QRectF(0, row->y, width(), row->height) : QRectF();
}

void TableView::scrollToRowAtIndexPath(const IndexPath &indexPath, bool animated)
{
    const QRectF rect = rectForRowAtIndexPath(indexPath);
    if (!rect.isNull())
        scrollRectToVisible(rect, animated);
}

void TableView::selectRowAtIndexPath(const IndexPath &indexPath, bool animated)
{
    if (m_selected && *m_selected != indexPath)
        deselectRowAtIndexPath(*m_selected, animated);
    TableViewCell *cell = cellForRowAtIndexPath(indexPath);
    if (!cell)
        return;
    m_selected = indexPath;
    cell->setSelected(true, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath &indexPath, bool animated)
{
    if (TableViewCell *cell = cellForRowAtIndexPath(indexPath))
        cell->setSelected(false, animated);
    if (m_selected && *m_selected == indexPath)
        m_selected.reset();
}

std::optional<IndexPath> TableView::indexPathForSelectedRow() const { return m_selected; }

void TableView::cellTapped(TableViewCell *cell)
{
    const auto path = indexPathForCell(cell);
    if (!path)
        return;
    selectRowAtIndexPath(*path, false);
    if (m_deselectDelay >= 0) {
        const IndexPath tapped = *path;
        QTimer::singleShot(m_deselectDelay, this, [this, tapped] { deselectRowAtIndexPath(tapped, true); });
    }
    if (TableViewDelegate *del = delegate())
        del->didSelectRowAtIndexPath(this, *path);
}
