/*
 * Builds the ruled grids of the board screens: a head strip made once, and a body whose rows are
 * built only around the visible part of a scroll view. A private Rows object, found again as a
 * named child of the scroll view, holds the list's state between calls: the row count, the text
 * callback, the layout, the live rows by index and a pool of spare rows. fill() sizes and rules
 * the whole content, and update() then runs on every scroll and resize. It puts aside the rows
 * that left the band and places spare or new ones for the rows that entered it. texts() reads
 * cells back by object name, which placed rows carry and spare rows lose.
 */
#include "ui/BoardGrid.h"

#include "platform/Background.h"
#include "platform/Font.h"
#include "platform/Frame.h"
#include "platform/Images.h"
#include "platform/ScrollView.h"
#include "platform/TableView.h"
#include "store/JsonValue.h"
#include "ui/AppColors.h"
#include "ui/KorUILabel.h"

#include <QEvent>
#include <QJsonArray>
#include <QJsonObject>
#include <QPalette>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <map>

namespace BoardGrid {

QWidget *line(QWidget *parent, const QRectF &frame, const QString &name)
{
    return Background::line(parent, name, AppColors::accent(), frame);
}

QWidget *heads(QWidget *parent, const Heads &heads)
{
    auto *strip = new QWidget(parent);
    strip->setObjectName(heads.name);
    // The strip's image repeated as a pattern.
    QPalette palette = strip->palette();
    palette.setBrush(QPalette::Window, QBrush(Images::image(QStringLiteral("a.png"))));
    strip->setPalette(palette);
    // Without autoFillBackground a plain QWidget does not paint its palette's window brush, so the
    // pattern would not show.
    strip->setAutoFillBackground(true);
    Frame::set(strip, heads.frame);
    for (const qreal x : heads.lines)
        line(strip, QRectF(x, 0, 1, heads.frame.height()), heads.lineName);
    // Titles are paired with columns by index; whatever lies past the shorter of the two lists is
    // left out.
    for (int c = 0; c < heads.titles.size() && c < heads.columns.size(); ++c) {
        const Column &column = heads.columns.at(c);
        // Each title sits 5 points down in a 20-point box, centred within its column's x and
        // width.
        auto *title = new KorUILabel(QRectF(column.x, 5, column.width, 20), Font::system(13), KorUILabel::AlignCenter,
                                     Qt::white, strip);
        title->setObjectName(heads.titleName);
        title->setText(heads.titles.at(c));
    }
    return strip;
}

QStringList rowOf(const QJsonValue &record, const QStringList &fields)
{
    // A record that is not an object reads as an empty object, so each field then gives the empty
    // text.
    const QJsonObject object = record.toObject();
    QStringList texts;
    for (const QString &field : fields)
        texts << JsonValue::textOr(object.value(field));
    return texts;
}

namespace {
const QString kRowsName = QStringLiteral("boardRows");

// The built rows of one list: those in the band, and as many put aside for rows to come. A
// row is its line and its cells, placed straight in the content view as the phone places
// them; the column lines stay above every row.
class Rows : public QObject
{
public:
    // Parented to the scroll view, so it lives and dies with it; its object name lets of() find it
    // again.
    explicit Rows(ScrollView *scroll)
        : QObject(scroll)
        , m_scroll(scroll)
    {
        setObjectName(kRowsName);
        // Rebuilds the band as the list scrolls; the event filter does the same on a resize.
        connect(scroll, &ScrollView::didScroll, this, &Rows::update);
        scroll->installEventFilter(this);
    }

    static Rows *of(const ScrollView *scroll)
    {
        // Only a direct child with this name counts, and dynamic_cast gives null for any other
        // object that shares the name.
        return dynamic_cast<Rows *>(scroll->findChild<QObject *>(kRowsName, Qt::FindDirectChildrenOnly));
    }

    void fill(int count, RowTexts texts, const Body &body)
    {
        // A reply fills a clean list, even when two arrive for one appearance.
        clear();
        // A negative count is held at zero, which leaves the list empty and makes update() do
        // nothing.
        m_count = std::max(0, count);
        m_texts = std::move(texts);
        m_body = body;
        // Worked example: 40 rows give 1200 points of rows, and with an extraHeight of 20 the
        // content is 1220 high.
        const qreal height = kRowHeight * m_count;
        m_scroll->setContentSize(
            QSizeF(body.contentWidth > 0 ? body.contentWidth : body.width, height + body.extraHeight));
        for (const qreal x : body.lines) {
            // Column lines run the full height of every row at once, not only of the band, so
            // scrolling never rebuilds them.
            QWidget *column = line(m_scroll->contentView(), QRectF(x, 0, 1, height), body.columnLineName);
            column->show();
            m_columnLines.append(column);
        }
        update();
    }

    void clear()
    {
        // The content's widgets go first, then the bookkeeping that pointed at them.
        m_scroll->removeContentViews();
        forget();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A resize changes how many rows the band holds, so the rows are placed again.
        if (watched == m_scroll && event->type() == QEvent::Resize)
            update();
        return QObject::eventFilter(watched, event);
    }

private:
    struct Row {
        QPointer<QWidget> line;
        QList<QPointer<KorUILabel>> cells;
    };

    void forget()
    {
        m_live.clear();
        m_spare.clear();
        m_columnLines.clear();
        m_count = 0;
        m_texts = {};
    }

    // Whether the widgets are still ours: a screen may have emptied the content view itself.
    bool intact() const
    {
        for (const auto &column : m_columnLines)
            if (!column)
                return false;
        for (const auto &[index, row] : m_live)
            if (!row.line)
                return false;
        return true;
    }

    void update()
    {
        // Nothing is listed, so there is no band to build.
        if (m_count == 0)
            return;
        // If any widget was deleted from outside, the bookkeeping is dropped rather than used, and
        // the list stays empty until the next fill().
        if (!intact()) {
            forget();
            return;
        }
        const qreal view = m_scroll->height();
        // The band reaches the margin's share of a view above and below the visible part. With
        // half a view and a 300-point view at offset 0, it runs from -150 to 450.
        const qreal top = m_scroll->contentOffset().y() - view * TableView::kBandMargin;
        const qreal bottom = m_scroll->contentOffset().y() + view * (1 + TableView::kBandMargin);
        // Row i reaches from its top down to its line, one point into the next row.
        const int first = std::max(0, int(std::floor((top - kRowHeight - 1) / kRowHeight)) + 1);
        // With bottom 450, ceil(15) - 1 = 14: row 14 starts at 420, inside the band, while row 15
        // would start at 450. The index never passes m_count - 1.
        const int last = std::min(m_count - 1, int(std::ceil(bottom / kRowHeight)) - 1);

        // Rows that left the band go to the spare pool before any new row is placed, so their
        // widgets can serve the rows that came in.
        for (auto it = m_live.begin(); it != m_live.end();) {
            if (it->first < first || it->first > last) {
                putAside(it->second);
                it = m_live.erase(it);
            } else {
                ++it;
            }
        }
        bool made = false;
        for (int i = first; i <= last; ++i) {
            if (m_live.count(i))
                continue;
            Row row;
            if (!m_spare.isEmpty()) {
                row = m_spare.takeLast();
            } else {
                row = make();
                made = true;
            }
            place(i, row);
            m_live.emplace(i, row);
        }
        // The pool never holds more rows than are live; the oldest spares are deleted first.
        while (m_spare.size() > qsizetype(m_live.size()))
            drop(m_spare.takeFirst());
        // New child widgets stack above older siblings, so the column lines are raised again to
        // stay over new rows; reused rows leave the stacking unchanged.
        if (made) {
            for (const auto &column : std::as_const(m_columnLines))
                column->raise();
        }
    }

    Row make()
    {
        QWidget *content = m_scroll->contentView();
        Row row;
        // Made with empty frames; place() gives the row its frames, names and texts.
        row.line = line(content, QRectF(), m_body.rowLineName);
        for (qsizetype c = 0; c < m_body.columns.size(); ++c)
            row.cells.append(new KorUILabel(QRectF(), Font::system(m_body.points), KorUILabel::AlignCenter, content));
        return row;
    }

    void place(int i, Row &row)
    {
        // Row i's line lies at the bottom of its 30-point slot: y 30 for row 0, y 90 for row 2.
        // Its cells sit 25 points above the line, so row 0's cells span y 5 to 25.
        const qreal y = kRowHeight * (i + 1);
        Frame::set(row.line, QRectF(0, y, m_body.width, 1));
        // The name is set again because putAside() cleared it.
        row.line->setObjectName(m_body.rowLineName);
        row.line->show();
        // Texts are asked for only now, as the row enters the band; a list shorter than the
        // columns leaves the remaining cells empty.
        const QStringList texts = m_texts(i);
        for (qsizetype c = 0; c < row.cells.size(); ++c) {
            const Column &column = m_body.columns.at(c);
            KorUILabel *cell = row.cells.at(c);
            Frame::set(cell, QRectF(column.x, y - 25, column.width, 20));
            cell->setObjectName(m_body.cellName(i, int(c)));
            cell->setText(texts.value(c));
            cell->show();
        }
    }

    static QList<QWidget *> widgetsOf(const Row &row)
    {
        QList<QWidget *> widgets;
        // Each pointer is checked because a widget may already have been deleted from outside the
        // list.
        if (row.line)
            widgets.append(row.line);
        for (const auto &cell : row.cells)
            if (cell)
                widgets.append(cell);
        return widgets;
    }

    // Hidden and nameless: a row put aside is no row of the list.
    void putAside(const Row &row)
    {
        for (QWidget *widget : widgetsOf(row)) {
            widget->hide();
            widget->setObjectName(QString());
        }
        m_spare.append(row);
    }

    static void drop(const Row &row)
    {
        // Later, not now: a cell may be in the middle of its own event (the press of a drag).
        for (QWidget *widget : widgetsOf(row))
            widget->deleteLater();
    }

    ScrollView *m_scroll;
    int m_count = 0;
    RowTexts m_texts;
    Body m_body;
    std::map<int, Row> m_live; // row -> its widgets, the rows in the band
    // Rows out of the band, hidden and nameless, kept for reuse.
    QList<Row> m_spare;
    // Weak pointers, so intact() can tell when a screen has deleted a line.
    QList<QPointer<QWidget>> m_columnLines;
};

Rows *rowsOf(ScrollView *scroll)
{
    Rows *rows = Rows::of(scroll);
    // The first fill() on a scroll view makes its Rows object, and later calls find the same one.
    return rows ? rows : new Rows(scroll);
}
} // namespace

void fill(ScrollView *scroll, int count, RowTexts texts, const Body &body)
{
    rowsOf(scroll)->fill(count, std::move(texts), body);
}

void clear(ScrollView *scroll)
{
    // Without a Rows object there is no bookkeeping to drop, so only the content is emptied.
    if (Rows *rows = Rows::of(scroll))
        rows->clear();
    else
        scroll->removeContentViews();
}

QStringList texts(const ScrollView *scroll, const QString &name)
{
    QStringList out;
    if (!scroll)
        return out;
    // Only direct children of the content view are searched, and spare rows carry no name, so only
    // the cells of placed rows match.
    const auto cells = scroll->contentView()->findChildren<KorUILabel *>(name, Qt::FindDirectChildrenOnly);
    for (const KorUILabel *cell : cells)
        out << cell->text();
    return out;
}

} // namespace BoardGrid
