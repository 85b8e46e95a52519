// A phone-sized window with a table of the earn tab's rows, built and scrolled as the screen
// does it, many times; prints the median (and slowest) times, and the process's peak memory
// (run one size alone to read that size's).
//   build  from creating the table to the end of the window's first paint with it
//   step   one drag step of 30 points: the offset moves, rows come and go, the window repaints
//          (near the top, and for long lists in the middle too)
// "first paint" is the number of cells painted by the first paint, "cells asked" how many
// times the table asked its data source for a cell in one run.
//
//   list_bench [runs] [rows ...]        (default 7 runs; 50 and 100000 rows)
#include "platform/Images.h"
#include "platform/TableView.h"
#include "ui/KorEarnPublicCell.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {
constexpr qreal kRowHeight = 48;
constexpr int kSteps = 120;
constexpr qreal kStep = 30;

// The earn tab's data source: one reuse identifier per row, every row configured when asked.
class EarnRows : public TableViewDataSource, public TableViewDelegate
{
public:
    int rows = 0;
    int asked = 0;
    int numberOfRowsInSection(TableView *, int) override { return rows; }
    qreal heightForRowAtIndexPath(TableView *, const IndexPath &) override { return kRowHeight; }
    TableViewCell *cellForRowAtIndexPath(TableView *table, const IndexPath &path) override
    {
        ++asked;
        const QString identifier = path.identifier();
        auto *cell = qobject_cast<KorEarnPublicCell *>(table->dequeueReusableCell(identifier));
        if (!cell)
            cell = new KorEarnPublicCell(TableViewCell::Style::Default, identifier);
        cell->headImg()->setPixmap(Images::image(u"icon_renwu%1.png"_s.arg(path.row % 12 + 1)));
        cell->titleLabel()->setText(u"任务%1"_s.arg(path.row));
        cell->deltailLabel()->setText(u"推荐指数:★★★★★★★★"_s);
        cell->valueLabel()->setText(u"65万+"_s);
        cell->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
        return cell;
    }
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double msecs(const QElapsedTimer &timer) { return double(timer.nsecsElapsed()) / 1e6; }

struct Run {
    double build = 0;
    int paintedCells = 0;
    std::vector<double> steps;
    int asked = 0;
};

// Counts the cells painted, to be sure each measure includes the painting.
class PaintCounter : public QObject
{
public:
    int cells = 0;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && qobject_cast<TableViewCell *>(watched))
            ++cells;
        return false;
    }
};
PaintCounter *painted = nullptr;

// Steps of a drag from where the table stands, each painted; turning back at an end.
void scrollSteps(QWidget &window, TableView &table, std::vector<double> &out)
{
    qreal direction = 1;
    for (int i = 0; i < kSteps; ++i) {
        const qreal next = table.contentOffset().y() + direction * kStep;
        if (next < 0 || next > table.maximumOffset().y())
            direction = -direction;
        QElapsedTimer timer;
        timer.start();
        table.setContentOffset(table.contentOffset() + QPointF(0, direction * kStep));
        window.repaint();
        out.push_back(msecs(timer));
    }
}

Run runOnce(QWidget &window, int rows)
{
    Run run;
    EarnRows source;
    source.rows = rows;
    painted->cells = 0;
    QElapsedTimer timer;
    timer.start();
    auto *table = new TableView(TableView::Style::Plain, &window);
    table->setGeometry(0, 64, 320, 568 - 110);
    table->setRowHeight(kRowHeight);
    table->setDataSource(&source);
    table->setDelegate(&source);
    table->reloadData();
    table->show();
    window.repaint();
    run.build = msecs(timer);
    run.paintedCells = painted->cells;
    scrollSteps(window, *table, run.steps);
    if (rows * kRowHeight > 2 * table->height()) {
        table->setContentOffset(QPointF(0, rows / 2 * kRowHeight));
        window.repaint();
        scrollSteps(window, *table, run.steps);
    }
    run.asked = source.asked;
    delete table;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return run;
}
} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i)
        sizes.push_back(std::max(0, atoi(argv[i])));
    if (sizes.empty())
        sizes = {50, 100000};

    PaintCounter counter;
    painted = &counter;
    app.installEventFilter(&counter);
    QWidget window;
    window.resize(320, 568);
    window.show();
    QCoreApplication::processEvents();
    // Images and fonts loaded once, as the running application has them before the tab opens.
    runOnce(window, 20);

    std::printf("%8s %12s %12s %14s %12s %12s\n", "rows", "build ms", "step ms", "slowest step", "first paint",
                "cells asked");
    for (int rows : sizes) {
        std::vector<double> builds;
        std::vector<double> steps;
        int asked = 0;
        int paintedCells = 0;
        for (int r = 0; r < runs; ++r) {
            const Run run = runOnce(window, rows);
            builds.push_back(run.build);
            steps.insert(steps.end(), run.steps.begin(), run.steps.end());
            asked = run.asked;
            paintedCells = run.paintedCells;
        }
        std::printf("%8d %12.2f %12.3f %14.3f %12d %12d\n", rows, median(builds), median(steps),
                    *std::max_element(steps.begin(), steps.end()), paintedCells, asked);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory of the process: %ld KiB\n", usage.ru_maxrss);
    return 0;
}
