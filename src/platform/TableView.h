#pragma once

#include "platform/IndexPath.h"
#include "platform/ScrollView.h"
#include "platform/WeakDelegate.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <map>
#include <optional>

class TableView;
class TableViewCell;

class TableViewDataSource
{
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSectionsInTableView(TableView *table)
    {
        Q_UNUSED(table);
        return 1;
    }
    virtual int numberOfRowsInSection(TableView *table, int section) = 0;
    // Ask the table for a cell by identifier first (dequeueReusableCell); create one when none.
    virtual TableViewCell *cellForRowAtIndexPath(TableView *table, const IndexPath &indexPath) = 0;
};

class TableViewDelegate
{
public:
    virtual ~TableViewDelegate() = default;
    virtual qreal heightForRowAtIndexPath(TableView *table, const IndexPath &indexPath);
    virtual qreal heightForHeaderInSection(TableView *table, int section);
    virtual QWidget *viewForHeaderInSection(TableView *table, int section)
    {
        Q_UNUSED(table);
        Q_UNUSED(section);
        return nullptr;
    }
    virtual void didSelectRowAtIndexPath(TableView *table, const IndexPath &indexPath)
    {
        Q_UNUSED(table);
        Q_UNUSED(indexPath);
    }
};

// The phone's table on a scroll view: sections of rows, each row a cell widget. Row heights
// are asked for every row at reloadData; cells only for the rows in view and a margin of half
// a screen above and below, again whenever a row comes back into view. A row that leaves that
// band gives its cell to a small pool (no larger than the band) where dequeueReusableCell
// finds it by reuse identifier: with one identifier per row ("%d,%d", IndexPath::identifier)
// a row scrolled back soon gets its own cell again; the oldest pooled cells are dropped.
// cellForRowAtIndexPath() is null for a row outside the band.
// A tapped row is selected, reported, and deselected again after deselectDelay() (0.2 s).
class TableView : public ScrollView
{
    Q_OBJECT
public:
    enum class Style { Plain, Grouped };
    enum class SeparatorStyle { None, SingleLine };
    static constexpr int kDefaultDeselectMSecs = 200;
    // Rows built beyond each edge of the view, as a share of the view's height.
    static constexpr qreal kBandMargin = 0.5;

    explicit TableView(Style style = Style::Plain, QWidget *parent = nullptr);

    Style style() const { return m_style; }
    void setDataSource(TableViewDataSource *dataSource) { m_dataSource.set(dataSource); }
    void setDelegate(TableViewDelegate *delegate) { m_delegate.set(delegate); }
    TableViewDataSource *dataSource() const { return m_dataSource.get(); }
    TableViewDelegate *delegate() const { return m_delegate.get(); }

    void reloadData();
    TableViewCell *dequeueReusableCell(const QString &identifier);

    int numberOfSections() const { return static_cast<int>(m_rowCounts.size()); }
    int numberOfRowsInSection(int section) const;
    TableViewCell *cellForRowAtIndexPath(const IndexPath &indexPath) const;
    std::optional<IndexPath> indexPathForCell(const TableViewCell *cell) const;
    QList<TableViewCell *> visibleCells() const;
    QRectF rectForRowAtIndexPath(const IndexPath &indexPath) const;
    void scrollToRowAtIndexPath(const IndexPath &indexPath, bool animated);

    // Selection from code reports nothing to the delegate.
    void selectRowAtIndexPath(const IndexPath &indexPath, bool animated);
    void deselectRowAtIndexPath(const IndexPath &indexPath, bool animated);
    std::optional<IndexPath> indexPathForSelectedRow() const;
    // Negative: a tapped row stays selected.
    void setDeselectDelay(int msecs) { m_deselectDelay = msecs; }
    int deselectDelay() const { return m_deselectDelay; }

    void setRowHeight(qreal height) { m_rowHeight = height; }
    qreal rowHeight() const { return m_rowHeight; }
    void setSeparatorStyle(SeparatorStyle style);
    SeparatorStyle separatorStyle() const { return m_separatorStyle; }
    void setSeparatorColor(const QColor &color);
    QColor separatorColor() const { return m_separatorColor; }
    void setSelectedBackgroundColor(const QColor &color) { m_selectedBackground = color; }
    QColor selectedBackgroundColor() const { return m_selectedBackground; }
    void setBackgroundColor(const QColor &color);

    // Views above the first section and below the last; the table owns them.
    void setTableHeaderView(QWidget *header);
    void setTableFooterView(QWidget *footer);
    QWidget *tableHeaderView() const { return m_tableHeader; }
    QWidget *tableFooterView() const { return m_tableFooter; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class TableViewCell;
    struct Header {
        QPointer<QWidget> view;
        qreal y = 0;
        qreal height = 0;
    };
    void cellTapped(TableViewCell *cell);
    // Row tops from the heights, the content size, and every placed view's frame.
    void layoutRows();
    // Builds the rows that came into the band, pools the cells of those that left it.
    void updateVisibleRows();
    void placeCell(int index, TableViewCell *cell) const;
    void recycle(TableViewCell *cell);
    void trimPool(qsizetype keep);
    // Rows are numbered across sections in one flat index; -1 when there is no such row.
    int flatIndex(const IndexPath &indexPath) const;
    IndexPath pathAt(int index) const;
    QRectF rowRect(int index) const;

    Style m_style;
    WeakDelegate<TableViewDataSource> m_dataSource;
    WeakDelegate<TableViewDelegate> m_delegate;
    QList<Header> m_headers;
    QList<int> m_rowCounts;
    QList<int> m_sectionStart;                     // flat index of each section's first row
    QList<qreal> m_rowHeights;                     // by flat index
    QList<qreal> m_rowTops;                        // by flat index, content coordinates
    std::map<int, QPointer<TableViewCell>> m_live; // flat index -> cell, rows in the band
    QList<QPointer<TableViewCell>> m_pool;         // oldest first
    bool m_updating = false;
    std::optional<IndexPath> m_selected;
    QPointer<QWidget> m_tableHeader;
    QPointer<QWidget> m_tableFooter;
    qreal m_rowHeight = 44;
    int m_deselectDelay = kDefaultDeselectMSecs;
    SeparatorStyle m_separatorStyle = SeparatorStyle::SingleLine;
    QColor m_separatorColor = QColor(200, 199, 204);
    QColor m_selectedBackground = QColor(217, 217, 217);
};
