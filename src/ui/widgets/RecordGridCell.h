#pragma once

#include "platform/TableViewCell.h"

#include <QList>
#include <QPointer>
#include <QStringList>

class KorUILabel;

// One row of a record grid: a centred value under each column and the grid's lines. A row
// carries the line above it (the line under the row before) and the column lines beside it,
// so that the lines of all rows join up as the phone draws them.
class RecordGridCell : public TableViewCell
{
    Q_OBJECT
public:
    struct Column {
        QString name; // objectName of the column's value labels
        qreal x = 0;
        qreal width = 0;
    };
    static constexpr qreal kHeight = 30;
    static constexpr qreal kWidth = 320;

    RecordGridCell(Style style, const QString &reuseIdentifier);

    // Builds the labels and lines once; a reused cell keeps them.
    void setColumns(const QList<Column> &columns);
    bool hasColumns() const { return !m_labels.isEmpty(); }
    // The row's texts in column order; the first row has no line above it.
    void show(const QStringList &texts, bool firstRow);
    QStringList texts() const;

    // The grid's line colour and its vertical lines: at each column's left edge and at the
    // right edge of the grid.
    static QColor lineColor();
    static QList<qreal> lineXs(const QList<Column> &columns);

private:
    QList<QPointer<KorUILabel>> m_labels;
    QPointer<QWidget> m_lineAbove;
};
