/*
 * A scrolling table that builds cells only for rows in a band around the viewport. reloadData asks
 * the data source and delegate for sections, header heights and row heights and stores them in
 * flat arrays indexed by a row's position across all sections; m_sectionStart gives each section's
 * first flat index. layoutRows turns the heights into tops and sets the content size.
 * updateVisibleRows keeps m_live, the cells of rows overlapping the band, and recycles the rest
 * into m_pool, from which dequeueReusableCell hands them back by identifier. The selection is kept
 * as an index path, so a row keeps it when its cell leaves the band and is rebuilt.
 */
#include "platform/TableView.h"

#include "platform/Animation.h"
#include "platform/Background.h"
#include "platform/TableViewCell.h"

#include <QTimer>
#include <algorithm>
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
// Stands in when no delegate is set, giving the default heights above; one instance is shared by
// every table.
TableViewDelegate &defaultDelegate()
{
    static TableViewDelegate plain;
    return plain;
}

// Rounds to the nearest whole number, halves away from zero: 10.5 becomes 11.
int whole(qreal value) { return static_cast<int>(std::lround(value)); }
} // namespace

TableView::TableView(Style style, QWidget *parent)
    : ScrollView(parent)
    , m_style(style)
{
    setBackgroundColor(style == Style::Grouped ? QColor(239, 239, 244) : QColor(Qt::white));
    connect(this, &ScrollView::didScroll, this, &TableView::updateVisibleRows);
}

void TableView::setBackgroundColor(const QColor &color) { Background::set(this, color); }

void TableView::setSeparatorStyle(SeparatorStyle style)
{
    m_separatorStyle = style;
    // Only live cells repaint; pooled cells are hidden.
    for (const auto &[index, cell] : m_live)
        if (cell)
            cell->update();
}

void TableView::setSeparatorColor(const QColor &color)
{
    m_separatorColor = color;
    // Re-applies the same style just to repaint the live cells.
    setSeparatorStyle(m_separatorStyle);
}

void TableView::setTableHeaderView(QWidget *header)
{
    // Handing in the current header again keeps it; nullptr removes the old one.
    if (m_tableHeader && m_tableHeader != header)
        m_tableHeader->deleteLater();
    m_tableHeader = header;
    if (header) {
        header->setParent(contentView());
        header->show();
    }
    layoutRows();
    updateVisibleRows();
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
    updateVisibleRows();
}

TableViewCell *TableView::dequeueReusableCell(const QString &identifier)
{
    // The most recently pooled first: its content is the freshest.
    for (qsizetype i = m_pool.size() - 1; i >= 0; --i) {
        // Null entries are cells deleted elsewhere. The cell found leaves the pool.
        if (m_pool.at(i) && m_pool.at(i)->reuseIdentifier() == identifier)
            return m_pool.takeAt(i);
    }
    return nullptr;
}

void TableView::reloadData()
{
    // Every cell shown so far may be handed back for the row that asks for its identifier.
    for (const auto &[index, cell] : m_live)
        recycle(cell);
    m_live.clear();
    for (const Header &header : std::as_const(m_headers))
        if (header.view)
            header.view->deleteLater();
    m_headers.clear();
    m_rowCounts.clear();
    m_sectionStart.clear();
    m_rowHeights.clear();
    m_rowTops.clear();
    m_selected.reset();

    TableViewDataSource *source = dataSource();
    TableViewDelegate *del = delegate() ? delegate() : &defaultDelegate();
    // Negative section and row counts count as zero. Below, source is non-null because sections is
    // above zero only with a source.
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
        // The number of rows before the section: row counts 2, 0, 3 give starts 0, 2, 2.
        m_sectionStart.append(static_cast<int>(m_rowHeights.size()));
        for (int r = 0; r < rows; ++r)
            m_rowHeights.append(std::max<qreal>(0, del->heightForRowAtIndexPath(this, {s, r})));
    }
    // Sized here and filled by layoutRows.
    m_rowTops.resize(m_rowHeights.size());
    layoutRows();
    updateVisibleRows();
    // What was not handed out again is gone.
    trimPool(0);
}

void TableView::layoutRows()
{
    const int w = width();
    qreal y = 0;
    // Table header, then for each section its header followed by its rows, then footer. With a
    // 44-point table header, a 20-point section header and two 44-point rows, the rows start at 64
    // and 108 and the content is 152 high.
    if (m_tableHeader) {
        m_tableHeader->setGeometry(0, 0, w, m_tableHeader->height());
        y += m_tableHeader->height();
    }
    for (int s = 0; s < m_headers.size(); ++s) {
        Header &header = m_headers[s];
        header.y = y;
        if (header.view)
            header.view->setGeometry(0, whole(y), w, whole(header.height));
        y += header.height;
        const int first = m_sectionStart.at(s);
        for (int i = first; i < first + m_rowCounts.at(s); ++i) {
            m_rowTops[i] = y;
            y += m_rowHeights.at(i);
        }
    }
    if (m_tableFooter) {
        m_tableFooter->setGeometry(0, whole(y), w, m_tableFooter->height());
        y += m_tableFooter->height();
    }
    setContentSize(QSizeF(w, y));
    for (const auto &[index, cell] : m_live)
        if (cell)
            placeCell(index, cell);
}

void TableView::placeCell(int index, TableViewCell *cell) const
{
    const qreal top = m_rowTops.at(index);
    // Both edges are rounded, so adjacent rows meet exactly: top 10.4 and height 20.4 give 10 and
    // 31 - 10 = 21.
    cell->setGeometry(0, whole(top), width(), whole(top + m_rowHeights.at(index)) - whole(top));
}

void TableView::updateVisibleRows()
{
    // A data source that scrolls or resizes the table from cellForRowAtIndexPath.
    if (m_updating)
        return;
    m_updating = true;
    // The band is the viewport stretched by kBandMargin of its height above and below.
    const qreal margin = height() * kBandMargin;
    const qreal bandTop = contentOffset().y() - margin;
    const qreal bandBottom = contentOffset().y() + height() + margin;
    const int count = static_cast<int>(m_rowTops.size());
    // Rows overlapping the band: from the one holding its top to the last starting above its bottom.
    int first = static_cast<int>(std::upper_bound(m_rowTops.cbegin(), m_rowTops.cend(), bandTop) - m_rowTops.cbegin());
    // upper_bound finds the first row starting below bandTop, so the row before it may hold
    // bandTop. The loop then skips rows that end at or above it. With tops 0, 44, 88, 132 of
    // height 44 and a band of 50..120, first is 1 and last is 2. With no rows, last is -1 and
    // nothing is built.
    first = std::max(0, first - 1);
    while (first < count && m_rowTops.at(first) + m_rowHeights.at(first) <= bandTop)
        ++first;
    const auto below = std::lower_bound(m_rowTops.cbegin(), m_rowTops.cend(), bandBottom);
    const int last = static_cast<int>(below - m_rowTops.cbegin()) - 1;

    for (auto it = m_live.begin(); it != m_live.end();) {
        // Also drops entries whose cell was deleted elsewhere.
        if (it->first < first || it->first > last || !it->second) {
            recycle(it->second);
            it = m_live.erase(it);
        } else {
            ++it;
        }
    }
    TableViewDataSource *source = dataSource();
    for (int i = first; source && i <= last; ++i) {
        // A row already live keeps its cell without asking the source again.
        if (m_live.count(i))
            continue;
        const IndexPath path = pathAt(i);
        QPointer<TableViewCell> cell = source->cellForRowAtIndexPath(this, path);
        if (!cell)
            continue;
        // A cell the data source made itself may still sit in the pool.
        m_pool.removeAll(cell);
        cell->m_table = this;
        if (cell->parentWidget() != contentView())
            cell->setParent(contentView());
        // Highlight cleared and selection restored from m_selected, neither animated.
        cell->setHighlighted(false, false);
        cell->setSelected(m_selected && *m_selected == path, false);
        placeCell(i, cell);
        cell->show();
        m_live[i] = cell;
    }
    // Keeps no more pooled cells than live ones; trimPool deletes the oldest first.
    trimPool(static_cast<qsizetype>(m_live.size()));
    m_updating = false;
}

void TableView::recycle(TableViewCell *cell)
{
    if (!cell)
        return;
    cell->hide();
    cell->setHighlighted(false, false);
    m_pool.append(cell);
}

void TableView::trimPool(qsizetype keep)
{
    // Null entries go first, so every cell taken below is non-null.
    m_pool.removeAll(QPointer<TableViewCell>());
    while (m_pool.size() > keep) {
        // Later, not now: the cell may be inside its own event handler (a tap that reloads).
        QPointer<TableViewCell> cell = m_pool.takeFirst();
        cell->hide();
        cell->deleteLater();
    }
}

void TableView::resizeEvent(QResizeEvent *event)
{
    ScrollView::resizeEvent(event);
    // Width and band both depend on the size.
    layoutRows();
    updateVisibleRows();
}

int TableView::numberOfRowsInSection(int section) const { return m_rowCounts.value(section); }

int TableView::flatIndex(const IndexPath &indexPath) const
{
    // Gives -1 for any path outside the current data; -1 is never a key of m_live. With row counts
    // 2, 0, 3, path {2, 1} gives 2 + 1 = 3.
    if (indexPath.section < 0 || indexPath.section >= m_rowCounts.size() || indexPath.row < 0
        || indexPath.row >= m_rowCounts.at(indexPath.section))
        return -1;
    return m_sectionStart.at(indexPath.section) + indexPath.row;
}

IndexPath TableView::pathAt(int index) const
{
    // Empty sections share their start with the next one: take the last section starting at or before.
    const auto after = std::upper_bound(m_sectionStart.cbegin(), m_sectionStart.cend(), index);
    const int section = static_cast<int>(after - m_sectionStart.cbegin()) - 1;
    return {section, index - m_sectionStart.at(section)};
}

QRectF TableView::rowRect(int index) const { return QRectF(0, m_rowTops.at(index), width(), m_rowHeights.at(index)); }

TableViewCell *TableView::cellForRowAtIndexPath(const IndexPath &indexPath) const
{
    const auto it = m_live.find(flatIndex(indexPath));
    return it == m_live.end() ? nullptr : it->second.data();
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell *cell) const
{
    for (const auto &[index, live] : m_live)
        if (cell && live == cell)
            return pathAt(index);
    return std::nullopt;
}

QList<TableViewCell *> TableView::visibleCells() const
{
    QList<TableViewCell *> cells;
    // The exact viewport, not the band, so live cells in the margins are left out.
    const QRectF visible(contentOffset(), QSizeF(size()));
    for (const auto &[index, cell] : m_live)
        if (cell && visible.intersects(rowRect(index)))
            cells.append(cell);
    return cells;
}

QRectF TableView::rectForRowAtIndexPath(const IndexPath &indexPath) const
{
    const int index = flatIndex(indexPath);
    return index < 0 ? QRectF() : rowRect(index);
}

void TableView::scrollToRowAtIndexPath(const IndexPath &indexPath, bool animated)
{
    const QRectF rect = rectForRowAtIndexPath(indexPath);
    // An invalid path gives an empty rect and nothing scrolls.
    if (!rect.isNull())
        scrollRectToVisible(rect, animated);
}

void TableView::selectRowAtIndexPath(const IndexPath &indexPath, bool animated)
{
    // Paths outside the data are ignored.
    if (flatIndex(indexPath) < 0)
        return;
    // Only one row stays selected: the previous one is deselected first.
    if (m_selected && *m_selected != indexPath)
        deselectRowAtIndexPath(*m_selected, animated);
    // A row outside the band is selected too; its cell shows it when it is built.
    m_selected = indexPath;
    if (TableViewCell *cell = cellForRowAtIndexPath(indexPath))
        cell->setSelected(true, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath &indexPath, bool animated)
{
    if (TableViewCell *cell = cellForRowAtIndexPath(indexPath))
        cell->setSelected(false, animated);
    // The kept selection is cleared only when it is this path.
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
    // A negative delay leaves the tapped row selected. The timer holds the path, not the cell, so
    // it still deselects after the cell is recycled.
    if (m_deselectDelay >= 0) {
        const IndexPath tapped = *path;
        // Part of how the tap shows: tests that make the animations near-instant make it so too.
        QTimer::singleShot(Animation::scaled(m_deselectDelay), this,
                           [this, tapped] { deselectRowAtIndexPath(tapped, true); });
    }
    // Told after selecting, so indexPathForSelectedRow gives the tapped row inside
    // didSelectRowAtIndexPath; without a delegate nobody is told.
    if (TableViewDelegate *del = delegate())
        del->didSelectRowAtIndexPath(this, *path);
}
