#pragma once

#include "platform/IndexPath.h"
#include "platform/ScrollView.h"
#include "platform/WeakDelegate.h"

#include <QColor>
#include <QList>
#include <QMultiHash>
#include <QPointer>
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

// The phone's table on a scroll view: sections of rows, each row a cell widget. All rows are
// built at reloadData (the lists are short). Cells handed back by the data source are kept
// for dequeueReusableCell by their reuse identifier until the next reload; with one
// identifier per row ("%d,%d", IndexPath::identifier) every row keeps its own cell.
// A tapped row is selected, reported, and deselected again after deselectDelay() (0.2 s).
class TableView : public ScrollView
{
    Q_OBJECT
public:
    enum class Style { Plain, Grouped };
    enum class SeparatorStyle { None, SingleLine };
    static constexpr int kDefaultDeselectMSecs = 200;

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
    struct Row {
        IndexPath path;
        QPointer<TableViewCell> cell;
        qreal y = 0;
        qreal height = 0;
    };
    struct Header {
        QPointer<QWidget> view;
        qreal y = 0;
        qreal height = 0;
    };
    void cellTapped(TableViewCell *cell);
    void layoutRows();
    const Row *rowAt(const IndexPath &indexPath) const;

    Style m_style;
    WeakDelegate<TableViewDataSource> m_dataSource;
    WeakDelegate<TableViewDelegate> m_delegate;
    QList<Row> m_rows;
    QList<Header> m_headers;
    QList<int> m_rowCounts;
    QMultiHash<QString, QPointer<TableViewCell>> m_reusable;
    std::optional<IndexPath> m_selected;
    QPointer<QWidget> m_tableHeader;
    QPointer<QWidget> m_tableFooter;
    qreal m_rowHeight = 44;
    int m_deselectDelay = kDefaultDeselectMSecs;
    SeparatorStyle m_separatorStyle = SeparatorStyle::SingleLine;
    QColor m_separatorColor = QColor(200, 199, 204);
    QColor m_selectedBackground = QColor(217, 217, 217);
};
