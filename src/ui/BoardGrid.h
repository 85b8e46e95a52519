#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>

class QJsonValue;
class QWidget;
class ScrollView;

// The ruled text grids of the board and ranking screens: a strip of column heads over a
// scrolled list whose rows are ruled below, whose columns are ruled down its whole height,
// and whose cells are centred in their columns.
namespace BoardGrid {
inline constexpr qreal kRowHeight = 30;

struct Column {
    qreal x;
    qreal width;
};

struct Heads {
    QString name;          // the strip's
    QRectF frame;          // 30 high
    QStringList titles;    // one per column, white, 13 points
    QList<Column> columns; // in the strip
    QList<qreal> lines;    // x of its column lines
    QString titleName;
    QString lineName = QStringLiteral("gridLine");
};

struct Body {
    QList<Column> columns;
    QList<qreal> lines;     // x of the column lines
    qreal width;            // of the row lines
    qreal extraHeight;      // below the last row
    qreal contentWidth = 0; // of the list; 0: as the row lines
    int points = 12;
    // A cell's object name: by it the screens and their tests find a row's texts.
    std::function<QString(int row, int column)> cellName;
    QString rowLineName = QStringLiteral("gridLine");
    QString columnLineName = QStringLiteral("gridLine");
};

// A 1-point line in the grid's colour.
QWidget *line(QWidget *parent, const QRectF &frame, const QString &name = QStringLiteral("gridLine"));

// The strip of column heads, on the pattern of "a.png".
QWidget *heads(QWidget *parent, const Heads &heads);

// A record's fields as text, in order.
QStringList rowOf(const QJsonValue &record, const QStringList &fields);

// A row's texts, one per column, asked for when the row comes into view.
using RowTexts = std::function<QStringList(int row)>;

// Empties the scroll view and lists `count` rows in it. The content is sized and ruled for
// every row, but only the rows in view and half a view above and below (TableView's band) are
// built, again as the list scrolls or is resized; the widgets of rows that leave are used
// again for those that come.
void fill(ScrollView *scroll, int count, RowTexts texts, const Body &body);

// Empties the scroll view, its rows and lines.
void clear(ScrollView *scroll);

// The texts of the cells named `name` among the rows built, in the order they were made.
QStringList texts(const ScrollView *scroll, const QString &name);
} // namespace BoardGrid
