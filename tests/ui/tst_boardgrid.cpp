// The ruled grid of the boards on a long list: only the rows around the view are built, each
// in its place with its own texts, however the list is moved (from code, dragged, wheeled or
// resized); the column lines stay above the rows; a new list replaces the old one and a list
// its screen emptied stays empty.
#include "TestEnv.h"
#include "UiTest.h"

#include "platform/Frame.h"
#include "platform/ScrollView.h"
#include "platform/TableView.h"
#include "ui/BoardGrid.h"
#include "ui/KorUILabel.h"

#include <QWheelEvent>
#include <QtTest>
#include <cmath>

namespace {
constexpr int kRows = 100000;
constexpr qreal kRow = BoardGrid::kRowHeight;
const QList<BoardGrid::Column> kColumns{{0, 100}, {100, 140}, {240, 80}};
const QList<qreal> kLines{0, 100, 240, 319};

QStringList textsOf(int row) { return {QString::number(row + 1), QString("名%1").arg(row), QString("值%1").arg(row)}; }

BoardGrid::Body body()
{
    return {.columns = kColumns,
            .lines = kLines,
            .width = 320,
            .extraHeight = 30,
            .cellName = [](int row, int) { return QString("cell%1").arg(row); },
            .rowLineName = "rowLine",
            .columnLineName = "columnLine"};
}

QList<QWidget *> named(const ScrollView &scroll, const QString &name)
{
    return scroll.contentView()->findChildren<QWidget *>(name, Qt::FindDirectChildrenOnly);
}

// Labels built, shown or put aside: a band of rows and as many again, never one per row.
int labelBound(const ScrollView &scroll)
{
    const qreal band = scroll.height() * (1 + 2 * TableView::kBandMargin);
    return 2 * (int(std::ceil(band / kRow)) + 3) * int(kColumns.size());
}

// Every row reaching into the view shows its own texts and line in their places; the column
// lines run the whole list above the rows. Empty when all is well, else what is wrong.
QString checkShownRows(const ScrollView &scroll, int rows = kRows)
{
    const qreal top = scroll.contentOffset().y();
    const int first = int(top / kRow);
    const int last = std::min(rows - 1, int((top + scroll.height()) / kRow));
    for (int r = first; r <= last; ++r) {
        const QList<QWidget *> cells = named(scroll, QString("cell%1").arg(r));
        QStringList texts;
        for (int c = 0; c < cells.size(); ++c) {
            auto *cell = qobject_cast<KorUILabel *>(cells[c]);
            if (!cell || !cell->isVisibleTo(&scroll))
                return QString("row %1 has a hidden cell").arg(r);
            const QRectF frame(kColumns.value(c).x, kRow * r + 5, kColumns.value(c).width, 20);
            if (Frame::of(cell) != frame)
                return QString("row %1's cell %2 is out of place").arg(r).arg(c);
            texts << cell->text();
        }
        if (texts != textsOf(r))
            return QString("row %1 shows %2").arg(r).arg(texts.join('|'));
        bool lined = false;
        for (QWidget *line : named(scroll, "rowLine"))
            lined = lined || (line->isVisibleTo(&scroll) && Frame::of(line) == QRectF(0, kRow * (r + 1), 320, 1));
        if (!lined)
            return QString("row %1 has no line").arg(r);
    }
    const QObjectList children = scroll.contentView()->children();
    for (qsizetype i = 0; i < kLines.size(); ++i) {
        auto *line = qobject_cast<QWidget *>(children.value(children.size() - kLines.size() + i));
        if (!line || line->objectName() != "columnLine" || Frame::of(line) != QRectF(kLines[i], 0, 1, kRow * rows))
            return QString("column line %1 is not above the rows").arg(i);
    }
    const int labels = int(scroll.contentView()->findChildren<KorUILabel *>().size());
    if (labels > labelBound(scroll))
        return QString("%1 labels").arg(labels);
    return {};
}

void wheel(QWidget *over, int notches)
{
    const QPointF at = over->rect().center();
    for (int i = 0; i < std::abs(notches); ++i) {
        QWheelEvent event(at, over->mapToGlobal(at), QPoint(), QPoint(0, notches < 0 ? -120 : 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(over, &event);
    }
}
} // namespace

class TestBoardGrid : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_env = std::make_unique<TestEnv>();
        m_window = std::make_unique<QWidget>();
        m_window->resize(320, 568);
        m_scroll = new ScrollView(m_window.get());
        m_scroll->setGeometry(0, 60, 320, 464);
        m_window->show();
    }
    void cleanup()
    {
        m_window.reset();
        m_env.reset();
    }

    void rowsAroundTheViewOnly_data();
    void rowsAroundTheViewOnly();
    void newListsAndEmptiedLists();

private:
    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<QWidget> m_window;
    ScrollView *m_scroll = nullptr;
};

void TestBoardGrid::rowsAroundTheViewOnly_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("from code") << "code";
    QTest::newRow("drag") << "drag";
    QTest::newRow("wheel") << "wheel";
}

void TestBoardGrid::rowsAroundTheViewOnly()
{
    QFETCH(QString, how);
    BoardGrid::fill(m_scroll, kRows, textsOf, body());
    QCOMPARE(m_scroll->contentSize(), QSizeF(320, kRow * kRows + 30));
    QVERIFY2(checkShownRows(*m_scroll).isEmpty(), qPrintable(checkShownRows(*m_scroll)));

    const auto moved = [&](qreal target) {
        if (how == "code") {
            m_scroll->setContentOffset(QPointF(0, target));
        } else if (how == "drag") {
            m_scroll->setContentOffset(QPointF(0, target - 300));
            UiTest::drag(m_scroll, QPoint(160, 400), QPoint(160, 100), 30);
        } else {
            m_scroll->setContentOffset(QPointF(0, target - 300));
            wheel(m_scroll, -10);
        }
        return QTest::qWaitFor([&] { return !m_scroll->isDragging() && !m_scroll->isDecelerating(); });
    };
    // Half a row in, the middle, the end, and back to the top.
    for (const qreal target : {315.0, kRow * kRows / 2, m_scroll->maximumOffset().y(), 300.0}) {
        QVERIFY(moved(target));
        QVERIFY(m_scroll->contentOffset().y() > 0);
        QVERIFY2(checkShownRows(*m_scroll).isEmpty(), qPrintable(checkShownRows(*m_scroll)));
    }
    // The last row ends where the list does, above the room below it.
    m_scroll->setContentOffset(m_scroll->maximumOffset());
    QCOMPARE(named(*m_scroll, QString("cell%1").arg(kRows - 1)).size(), kColumns.size());
    QVERIFY(named(*m_scroll, QString("cell%1").arg(kRows)).isEmpty());
}

void TestBoardGrid::newListsAndEmptiedLists()
{
    BoardGrid::fill(m_scroll, kRows, textsOf, body());
    m_scroll->setContentOffset(QPointF(0, 4000));

    // A taller view builds the rows that come into it.
    m_scroll->resize(320, 900);
    QVERIFY2(checkShownRows(*m_scroll).isEmpty(), qPrintable(checkShownRows(*m_scroll)));

    // A new reply: its rows only, from the top, whatever was built before.
    m_scroll->setContentOffset(QPointF());
    BoardGrid::fill(m_scroll, 3, textsOf, body());
    QCOMPARE(m_scroll->contentSize(), QSizeF(320, 120));
    QCOMPARE(m_scroll->contentView()->findChildren<KorUILabel *>().size(), 9);
    QCOMPARE(named(*m_scroll, "rowLine").size(), 3);
    QVERIFY2(checkShownRows(*m_scroll, 3).isEmpty(), qPrintable(checkShownRows(*m_scroll, 3)));

    // Emptied by the screen, as an appearance does: nothing comes back when the list moves.
    BoardGrid::fill(m_scroll, kRows, textsOf, body());
    m_scroll->removeContentViews();
    m_scroll->setContentOffset(QPointF(0, 9000));
    m_scroll->resize(320, 464);
    QCOMPARE(m_scroll->contentView()->children().size(), 0);
    BoardGrid::fill(m_scroll, kRows, textsOf, body());
    BoardGrid::clear(m_scroll);
    m_scroll->setContentOffset(QPointF(0, 30));
    QCOMPARE(m_scroll->contentView()->children().size(), 0);
}

QTEST_MAIN(TestBoardGrid)
#include "tst_boardgrid.moc"
