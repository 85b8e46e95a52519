#include "TestEnv.h"
#include "UiTest.h"

#include "platform/TableCells.h"
#include "platform/TableView.h"
#include "platform/TableViewCell.h"

#include <QLabel>
#include <QPointer>
#include <QWheelEvent>
#include <QtTest>
#include <cmath>

namespace {
constexpr int kRows = 100000;
constexpr qreal kRowHeight = 44;

// A long list. Each cell shows its row's identifier after a tag; the reuse identifier is the
// row's own ("%d,%d", through cellFor as the application's tables do) unless a shared one is set.
class LongList : public TableViewDataSource, public TableViewDelegate
{
public:
    QList<int> counts{kRows};
    QString sharedIdentifier;
    QString tag;
    int asked = 0;
    int created = 0;
    int alive = 0;
    QList<IndexPath> selected;
    bool varyHeights = false;

    int numberOfSectionsInTableView(TableView *) override { return static_cast<int>(counts.size()); }
    int numberOfRowsInSection(TableView *, int section) override { return counts.value(section); }
    TableViewCell *cellForRowAtIndexPath(TableView *table, const IndexPath &path) override
    {
        ++asked;
        // The row's own identifier goes through the application's helper.
        TableViewCell *cell =
            sharedIdentifier.isEmpty() ? cellFor(table, path) : table->dequeueReusableCell(sharedIdentifier);
        if (!cell)
            cell = new TableViewCell(TableViewCell::Style::Default, sharedIdentifier);
        if (!cell->property("counted").toBool()) {
            cell->setProperty("counted", true);
            ++created;
            ++alive;
            QObject::connect(cell, &QObject::destroyed, [this] { --alive; });
        }
        cell->textLabel()->setText(tag + path.identifier());
        return cell;
    }
    qreal heightForRowAtIndexPath(TableView *, const IndexPath &path) override
    {
        return varyHeights && path.row % 3 == 0 ? 2 * kRowHeight : kRowHeight;
    }
    void didSelectRowAtIndexPath(TableView *, const IndexPath &path) override { selected.append(path); }
};

// Rows that overlap the band of the view and its margins, at the shortest row height.
int bandRows(const TableView &table)
{
    return static_cast<int>(std::ceil(table.height() * (1 + 2 * TableView::kBandMargin) / kRowHeight)) + 1;
}

// Every row of section 0 overlapping the view has a shown cell in its place with its own text.
QString checkShownRows(const TableView &table, const QString &tag = {})
{
    const qreal top = table.contentOffset().y();
    const int first = static_cast<int>(top / kRowHeight);
    const int end = static_cast<int>(std::ceil((top + table.height()) / kRowHeight));
    const int last = std::min(table.numberOfRowsInSection(0), end) - 1;
    if (table.visibleCells().size() != last - first + 1)
        return QString("%1 visible cells for rows %2 to %3").arg(table.visibleCells().size()).arg(first).arg(last);
    for (int r = first; r <= last; ++r) {
        const IndexPath path{0, r};
        TableViewCell *cell = table.cellForRowAtIndexPath(path);
        if (!cell || !cell->isVisibleTo(&table))
            return QString("row %1 has no shown cell").arg(r);
        if (cell->textLabel()->text() != tag + path.identifier())
            return QString("row %1 shows %2").arg(r).arg(cell->textLabel()->text());
        if (cell->geometry() != table.rectForRowAtIndexPath(path).toRect())
            return QString("row %1 is out of place").arg(r);
        if (table.indexPathForCell(cell) != std::optional<IndexPath>(path))
            return QString("row %1's cell reports another row").arg(r);
    }
    return {};
}

void wheel(QWidget *over, int notches)
{
    // A mouse wheel's notches over the widget's centre: the widget under the pointer gets each
    // first, then its parents until one takes it, as the application delivers the system's.
    QWidget *top = over->window();
    const QPoint at = over->mapTo(top, over->rect().center());
    for (int i = 0; i < std::abs(notches); ++i) {
        for (QWidget *w = top->childAt(at) ? top->childAt(at) : top; w; w = w->parentWidget()) {
            const QPointF local = w->mapFrom(top, at);
            QWheelEvent event(local, w->mapToGlobal(local), QPoint(), QPoint(0, notches < 0 ? -120 : 120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(w, &event);
            if (event.isAccepted())
                break;
        }
    }
}

bool settled(const TableView &table) { return !table.isDragging() && !table.isDecelerating(); }

// A phone-sized table of the list's rows, loaded; the list is also its delegate when asked.
enum class Delegate { None, List };
void load(TableView &table, LongList &rows, Delegate delegate = Delegate::None)
{
    table.resize(320, 458);
    table.setRowHeight(kRowHeight);
    table.setDataSource(&rows);
    if (delegate == Delegate::List)
        table.setDelegate(&rows);
    table.reloadData();
}
} // namespace

class TestTableView : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_env = std::make_unique<TestEnv>(); }
    void cleanup() { m_env.reset(); }

    void longListBuildsOnlyRowsInView_data();
    void longListBuildsOnlyRowsInView();
    void sharedIdentifierReusesCells();
    void rowComingBackIsAskedForAgain();
    void selectionFollowsTheRowNotTheCell();
    void sectionsAndHeightsInALongList();
    void reloadWhileScrolled();

private:
    std::unique_ptr<TestEnv> m_env;
};

void TestTableView::longListBuildsOnlyRowsInView_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("from code") << "code";
    QTest::newRow("drag") << "drag";
    QTest::newRow("wheel") << "wheel";
}

void TestTableView::longListBuildsOnlyRowsInView()
{
    QFETCH(QString, how);
    LongList rows;
    TableView table;
    load(table, rows, Delegate::List);
    QVERIFY(UiTest::showWindow(&table));
    const int band = bandRows(table);
    QCOMPARE(table.contentSize(), QSizeF(320, kRows * kRowHeight));
    QVERIFY2(rows.asked <= band, qPrintable(QString::number(rows.asked)));
    QVERIFY2(checkShownRows(table).isEmpty(), qPrintable(checkShownRows(table)));

    // The user moves 300 points down from where the list stands.
    const auto moveDown = [&] {
        const qreal before = table.contentOffset().y();
        if (how == "code") {
            table.setContentOffset({0, before + 300});
        } else if (how == "drag") {
            UiTest::drag(&table, QPoint(160, 400), QPoint(160, 100), 30);
        } else {
            wheel(&table, -10);
        }
        QTRY_VERIFY(settled(table));
        const qreal now = table.contentOffset().y();
        QVERIFY2(now >= std::min(before + 150, table.maximumOffset().y()), qPrintable(QString::number(now)));
    };

    moveDown();
    if (QTest::currentTestFailed())
        return;
    QVERIFY(checkShownRows(table).isEmpty());
    // The middle, then on from there.
    table.setContentOffset({0, kRows / 2 * kRowHeight + 10});
    QVERIFY2(checkShownRows(table).isEmpty(), qPrintable(checkShownRows(table)));
    const int askedBefore = rows.asked;
    moveDown();
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(checkShownRows(table).isEmpty(), qPrintable(checkShownRows(table)));
    QVERIFY(rows.asked - askedBefore <= band);
    QTRY_VERIFY2(rows.alive <= 2 * band, qPrintable(QString::number(rows.alive)));

    // Near the end, then past it: the last row comes to rest wholly in view.
    table.setContentOffset({0, table.maximumOffset().y() - 100});
    if (how == "code")
        table.scrollToRowAtIndexPath({0, kRows - 1}, false);
    else
        moveDown();
    QTRY_VERIFY(settled(table));
    QCOMPARE(table.contentOffset().y(), table.maximumOffset().y());
    const QRectF last = table.rectForRowAtIndexPath({0, kRows - 1});
    QVERIFY(QRectF(table.contentOffset(), QSizeF(table.size())).contains(last));
    QVERIFY2(checkShownRows(table).isEmpty(), qPrintable(checkShownRows(table)));
    QTRY_VERIFY2(rows.alive <= 2 * band, qPrintable(QString::number(rows.alive)));
    QVERIFY(rows.asked < 10 * band);
}

void TestTableView::sharedIdentifierReusesCells()
{
    LongList rows;
    rows.sharedIdentifier = "Cell";
    TableView table;
    load(table, rows);
    // Through 1,000 rows in small steps: every row is asked for, few cells are ever made.
    for (int step = 1; step <= 1100; ++step)
        table.setContentOffset({0, step * 40.0});
    QVERIFY(rows.asked > 1000);
    QVERIFY2(rows.created <= 2 * bandRows(table), qPrintable(QString::number(rows.created)));
    QVERIFY2(checkShownRows(table).isEmpty(), qPrintable(checkShownRows(table)));
}

void TestTableView::rowComingBackIsAskedForAgain()
{
    LongList rows;
    TableView table;
    load(table, rows);
    QPointer<TableViewCell> first = table.cellForRowAtIndexPath({0, 0});
    QVERIFY(first);

    // Just past the margin and back: the row is asked for again and finds its own cell.
    table.setContentOffset({0, table.height() * TableView::kBandMargin + 2 * kRowHeight});
    QVERIFY(!table.cellForRowAtIndexPath({0, 0}));
    const int asked = rows.asked;
    table.setContentOffset({0, 0});
    QCOMPARE(rows.asked - asked, 2); // rows 0 and 1 had left the band
    QCOMPARE(table.cellForRowAtIndexPath({0, 0}), first.data());
    QVERIFY(checkShownRows(table).isEmpty());

    // Far away and back: the cell is gone, a new one shows the row as it is now.
    for (int row = 5000; row <= 20000; row += 5000)
        table.setContentOffset({0, row * kRowHeight});
    rows.tag = "again ";
    table.setContentOffset({0, 0});
    QTRY_VERIFY(first.isNull());
    QVERIFY(checkShownRows(table, "again ").isEmpty());
}

void TestTableView::selectionFollowsTheRowNotTheCell()
{
    LongList rows;
    rows.sharedIdentifier = "Cell";
    TableView table;
    table.setDeselectDelay(-1);
    load(table, rows, Delegate::List);
    QVERIFY(UiTest::showWindow(&table));

    QVERIFY(UiTest::tap(table.cellForRowAtIndexPath({0, 2})));
    QCOMPARE(rows.selected, QList<IndexPath>{(IndexPath{0, 2})});
    QVERIFY(table.cellForRowAtIndexPath({0, 2})->isSelected());

    // Its cell now shows other rows: they are not selected.
    UiTest::drag(&table, QPoint(160, 400), QPoint(160, 50), 30);
    QTRY_VERIFY(settled(table));
    QVERIFY(!table.cellForRowAtIndexPath({0, 2}));
    for (TableViewCell *cell : table.visibleCells())
        QVERIFY2(!cell->isSelected(), qPrintable(cell->textLabel()->text()));
    QCOMPARE(table.indexPathForSelectedRow(), std::optional<IndexPath>(IndexPath{0, 2}));

    // A tap after scrolling reports the row under the finger.
    table.setContentOffset({0, 70000 * kRowHeight});
    QVERIFY(UiTest::tap(table.cellForRowAtIndexPath({0, 70003})));
    QCOMPARE(rows.selected.last(), (IndexPath{0, 70003}));
    QVERIFY(table.cellForRowAtIndexPath({0, 70003})->isSelected());

    // Back at the top the first row is no longer selected; selected from code, it shows so.
    table.setContentOffset({0, 0});
    QVERIFY(!table.cellForRowAtIndexPath({0, 2})->isSelected());
    table.selectRowAtIndexPath({0, 90000}, false);
    table.scrollToRowAtIndexPath({0, 90000}, false);
    QVERIFY(table.cellForRowAtIndexPath({0, 90000})->isSelected());
    table.deselectRowAtIndexPath({0, 90000}, false);
    QVERIFY(!table.cellForRowAtIndexPath({0, 90000})->isSelected());
    QVERIFY(!table.indexPathForSelectedRow());
    QCOMPARE(rows.selected.size(), 2);
}

void TestTableView::sectionsAndHeightsInALongList()
{
    LongList rows;
    rows.counts = {3, 0, 50000, 0, 2};
    rows.varyHeights = true;
    TableView table(TableView::Style::Grouped);
    load(table, rows, Delegate::List);
    QVERIFY(UiTest::showWindow(&table));
    const int band = bandRows(table);

    // Rows 0, 3, 6, ... are twice as high; every section has a 20-point header.
    const auto sectionHeight = [](int n) { return n * kRowHeight + (n + 2) / 3 * kRowHeight; };
    const qreal thirdSectionTop = 20 + sectionHeight(3) + 20 + 20;
    QCOMPARE(table.contentSize().height(), 5 * 20 + sectionHeight(3) + sectionHeight(50000) + sectionHeight(2));
    const QRectF lastOfThird(0, thirdSectionTop + sectionHeight(49999), 320, kRowHeight);
    QCOMPARE(table.rectForRowAtIndexPath({2, 49999}), lastOfThird);
    QCOMPARE(table.rectForRowAtIndexPath({1, 0}), QRectF());

    for (const IndexPath path : {IndexPath{2, 25000}, IndexPath{4, 1}, IndexPath{2, 0}, IndexPath{0, 2}}) {
        table.scrollToRowAtIndexPath(path, false);
        TableViewCell *cell = table.cellForRowAtIndexPath(path);
        QVERIFY2(cell, qPrintable(path.identifier()));
        QCOMPARE(cell->textLabel()->text(), path.identifier());
        QCOMPARE(QRectF(cell->geometry()), table.rectForRowAtIndexPath(path));
        QVERIFY(QRectF(table.contentOffset(), QSizeF(table.size())).contains(table.rectForRowAtIndexPath(path)));
        QCOMPARE(table.indexPathForCell(cell), std::optional<IndexPath>(path));
    }
    QVERIFY(UiTest::tap(table.cellForRowAtIndexPath({0, 2})));
    QCOMPARE(rows.selected, QList<IndexPath>{(IndexPath{0, 2})});
    QTRY_VERIFY2(rows.alive <= 2 * band, qPrintable(QString::number(rows.alive)));
}

void TestTableView::reloadWhileScrolled()
{
    LongList rows;
    TableView table;
    load(table, rows);
    table.setContentOffset({0, 40000 * kRowHeight});
    table.selectRowAtIndexPath({0, 40001}, false);

    rows.tag = "new ";
    rows.counts = {60000};
    const int asked = rows.asked;
    table.reloadData();
    QVERIFY(rows.asked - asked <= bandRows(table));
    QVERIFY2(checkShownRows(table, "new ").isEmpty(), qPrintable(checkShownRows(table, "new ")));
    QVERIFY(!table.indexPathForSelectedRow());
    QVERIFY(!table.cellForRowAtIndexPath({0, 40001})->isSelected());
    QCOMPARE(table.contentSize().height(), 60000 * kRowHeight);
    QTRY_VERIFY2(rows.alive <= 2 * bandRows(table), qPrintable(QString::number(rows.alive)));
}

QTEST_MAIN(TestTableView)
#include "tst_tableview.moc"
