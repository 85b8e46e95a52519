// The boards on long replies, in the application started in-process against the sandbox,
// beside a plain QTableView showing the same reply. Each board and each size runs in a
// process of its own (this program again), so that its memory is its own. Per line:
//   tap ms     from the tap (the rankings: the "more" tab's row; the other boards: their
//              screen pushed) to the first paint of a row of the shown board; the table: from
//              its request to its first paint with rows. Median of the runs; slides end at once.
//   reply ms   from the reply's text handed to the open screen (the rankings: its shown page)
//              to the board's first paint with it: reading the reply and drawing the board,
//              without the transfer; the table: from the reply's bytes to its paint.
//   step ms    one scroll step of 30 points, repainted: 60 from the top and, on long boards,
//              60 from the middle. Median and slowest.
//   grown MB   resident memory gained by the first opening, once every reply was handled.
//   peak MB    the process's peak resident memory (the application and its sandbox included).
// A board that has not painted after the time limit is reported so and stopped.
//
//   board_bench [runs] [rows ...]       (default 3 runs; 1000 and 100000 rows)
//   board_bench --limit SECONDS ...     (default 120)
#include "SignedInWorld.h"
#include "UiTest.h"

#include "account/KorOtherViewController.h"
#include "games/KorRankMainViewController.h"
#include "net/HttpUtil.h"
#include "platform/Alert.h"
#include "platform/Animation.h"
#include "platform/NavigationController.h"
#include "platform/ScreenFactory.h"
#include "platform/ScrollView.h"
#include "platform/TableView.h"
#include "platform/TableViewCell.h"
#include "store/AppConfig.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QScrollBar>
#include <QTableView>
#include <QtTest>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

using Sandbox::ScriptedReply;
using namespace Qt::StringLiterals;

namespace {
constexpr int kSteps = 60;
constexpr qreal kStep = 30;
constexpr int kMoreTab = KorOtherViewController::kTabIndex;
constexpr int kEarnTab = 2; // where the activity centre and the treasure chests open their boards

struct Case {
    const char *name;
    QStringList endpoints; // every one answers the same kind of list
    QString screen;        // pushed on the earn tab; empty: the rankings, tapped
    QStringList fields;    // of each entry
    bool dayTop = false;   // the list inside {"mypoint":..., "dayTop": [...]}
};

const QList<Case> &cases()
{
    static const QList<Case> all{
        {"rankings",
         {u"public/level_ranking"_s, u"public/point_ranking"_s, u"public/referer_ranking"_s,
          u"public/all_point_ranking"_s},
         {},
         {u"nickname"_s, u"level"_s, u"points_count"_s, u"referer_count"_s}},
        {"shake winners",
         {u"public/yaoyiyaoTop50"_s},
         u"KorYaoYiYaoRankViewController"_s,
         {u"nickname"_s, u"task_name"_s, u"date"_s}},
        {"chest winners",
         {u"public/chestTop30"_s},
         u"KorBoxRankViewController"_s,
         {u"nickname"_s, u"task_name"_s, u"date"_s}},
        {"task king",
         {u"public/day_user_tasks"_s},
         u"KorMissionKingViewController"_s,
         {u"orderNum"_s, u"nickname"_s, u"point"_s, u"taskCount"_s},
         true},
        {"table", {u"public/point_ranking"_s}, {}, {u"nickname"_s, u"level"_s, u"points_count"_s, u"referer_count"_s}},
    };
    return all;
}

QByteArray reply(const Case &c, int rows)
{
    QJsonArray list;
    for (int i = 0; i < rows; ++i) {
        QJsonObject entry{{u"id"_s, 100000 + i}};
        for (const QString &field : c.fields)
            entry.insert(field, field == u"nickname"_s ? u"用户%1"_s.arg(i) : QString::number(i));
        list.append(entry);
    }
    if (!c.dayTop)
        return QJsonDocument(list).toJson(QJsonDocument::Compact);
    return QJsonDocument(QJsonObject{{u"mypoint"_s, u"0"_s}, {u"dayTop"_s, list}}).toJson(QJsonDocument::Compact);
}

double msecs(const QElapsedTimer &timer) { return double(timer.nsecsElapsed()) / 1e6; }

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double residentMb()
{
    long pages = 0;
    long resident = 0;
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The first paint of a row: a text in a board's list, or a table's cells.
class PaintWatch : public QObject
{
public:
    QElapsedTimer timer;
    double paintedAt = -1;
    QPointer<ScrollView> board;
    QPointer<QWidget> tableViewport;

    void arm()
    {
        paintedAt = -1;
        board = nullptr;
        timer.start();
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || paintedAt >= 0)
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget)
            return false;
        if (tableViewport && widget == tableViewport) {
            paintedAt = msecs(timer);
            return false;
        }
        auto *label = qobject_cast<QLabel *>(widget);
        QWidget *content = widget->parentWidget();
        auto *scroll = content ? qobject_cast<ScrollView *>(content->parentWidget()) : nullptr;
        if (label && !label->text().isEmpty() && scroll && scroll->objectName() == u"myScrollView"_s) {
            paintedAt = msecs(timer);
            board = scroll;
        }
        return false;
    }
};

bool waitPainted(PaintWatch &watch, int limitSeconds)
{
    return QTest::qWaitFor([&] { return watch.paintedAt >= 0; }, limitSeconds * 1000);
}

bool settled()
{
    return QTest::qWaitFor([] { return HttpUtil::inFlightCount() == 0; }, 600000);
}

// Steps of 30 points from where the list stands, each repainted; turning back at an end.
template<typename Offset, typename Move>
void scrollSteps(QWidget *window, qreal max, Offset offset, Move move, std::vector<double> &out)
{
    qreal direction = 1;
    for (int i = 0; i < kSteps; ++i) {
        if (offset() + direction * kStep < 0 || offset() + direction * kStep > max)
            direction = -direction;
        QElapsedTimer timer;
        timer.start();
        move(offset() + direction * kStep);
        window->repaint();
        out.push_back(msecs(timer));
    }
}

// Rows of the reply for a plain table: the entry's fields as text.
class ReplyModel : public QAbstractTableModel
{
public:
    QJsonArray rows;
    QStringList fields;
    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : int(rows.size()); }
    int columnCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : 3; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        if (index.column() == 0)
            return QString::number(index.row() + 1);
        return rows.at(index.row()).toObject().value(fields.value(index.column())).toVariant();
    }
    void show(const QJsonArray &list)
    {
        beginResetModel();
        rows = list;
        endResetModel();
    }
};

struct Result {
    std::vector<double> opens;
    std::vector<double> replies;
    std::vector<double> steps;
    double grown = 0;
    bool painted = true;
};

void closeAlerts()
{
    while (Alert *alert = Alert::topAlert()) {
        alert->press(0);
        QCoreApplication::processEvents();
    }
}

// The screen that shows the board: the pushed one, or the rankings' first page.
HttpUtilDelegate *boardScreen(SignedInWorld &world, int tab)
{
    ViewController *screen = world.tabStack(tab)->topViewController();
    if (auto *rankings = qobject_cast<KorRankMainViewController *>(screen)) {
        auto *page = qobject_cast<NavigationController *>(rankings->viewControllers().value(0));
        screen = page ? page->rootViewController() : nullptr;
    }
    return dynamic_cast<HttpUtilDelegate *>(screen);
}

// One run of a board: open, painted, settled, the reply again, steps, closed again.
bool boardRun(SignedInWorld &world, const Case &c, const QString &text, PaintWatch &watch, int limit, Result &result,
              bool first)
{
    const int tab = c.screen.isEmpty() ? kMoreTab : kEarnTab;
    const double before = residentMb();
    if (c.screen.isEmpty()) {
        auto *more = world.showTab<KorOtherViewController>(kMoreTab);
        TableView *table = more ? more->tableView2() : nullptr;
        TableViewCell *cell = table ? table->cellForRowAtIndexPath(KorOtherViewController::kRankings) : nullptr;
        if (!cell)
            return false;
        watch.arm();
        UiTest::tap(cell);
    } else {
        if (!world.showTab(kEarnTab))
            return false;
        watch.arm();
        world.tabStack(kEarnTab)->pushViewController(ScreenFactory::create(c.screen), false);
    }
    if (!waitPainted(watch, limit)) {
        result.painted = false;
        return false;
    }
    result.opens.push_back(watch.paintedAt);
    settled();
    QCoreApplication::processEvents();
    if (first)
        result.grown = residentMb() - before;
    HttpUtilDelegate *screen = boardScreen(world, tab);
    if (!screen)
        return false;
    watch.arm();
    screen->httpOk({c.endpoints.first(), text});
    if (!waitPainted(watch, limit)) {
        result.painted = false;
        return false;
    }
    result.replies.push_back(watch.paintedAt);
    if (ScrollView *scroll = watch.board) {
        auto offset = [scroll] { return scroll->contentOffset().y(); };
        auto move = [scroll](qreal y) { scroll->setContentOffset(QPointF(0, y)); };
        scrollSteps(world.window(), scroll->maximumOffset().y(), offset, move, result.steps);
        if (scroll->maximumOffset().y() > 4 * scroll->height()) {
            move(scroll->maximumOffset().y() / 2);
            world.window()->repaint();
            scrollSteps(world.window(), scroll->maximumOffset().y(), offset, move, result.steps);
        }
    }
    world.tabStack(tab)->popToRootViewController(false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settled();
    closeAlerts();
    return true;
}

bool tableRun(SignedInWorld &world, const Case &c, const QByteArray &body, PaintWatch &watch, int limit, Result &result,
              bool first)
{
    QWidget window;
    window.resize(world.window()->size());
    window.show();
    QNetworkAccessManager network;
    network.setAutoDeleteReplies(true);
    QCoreApplication::processEvents();
    const double before = residentMb();
    auto *table = new QTableView(&window);
    table->setGeometry(0, 124, window.width(), window.height() - 174);
    table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(int(kStep));
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ReplyModel model;
    model.fields = {QString(), c.fields.value(0), c.fields.value(2)};
    table->setModel(&model);
    table->show();
    window.repaint();
    watch.arm();
    watch.tableViewport = nullptr;
    QNetworkReply *answer = network.get(QNetworkRequest(QUrl(world.sandbox().apiBase() + c.endpoints.first())));
    QObject::connect(answer, &QNetworkReply::finished, &window, [answer, &model, &watch, table] {
        model.show(QJsonDocument::fromJson(answer->readAll()).array());
        watch.tableViewport = table->viewport();
    });
    if (!waitPainted(watch, limit)) {
        result.painted = false;
        return false;
    }
    result.opens.push_back(watch.paintedAt);
    QCoreApplication::processEvents();
    if (first)
        result.grown = residentMb() - before;
    watch.arm();
    model.show(QJsonDocument::fromJson(body).array());
    if (!waitPainted(watch, limit)) {
        result.painted = false;
        return false;
    }
    result.replies.push_back(watch.paintedAt);
    QScrollBar *bar = table->verticalScrollBar();
    auto offset = [bar] { return qreal(bar->value()); };
    auto move = [bar](qreal y) { bar->setValue(int(y)); };
    scrollSteps(&window, bar->maximum(), offset, move, result.steps);
    if (bar->maximum() > 4 * table->height()) {
        move(bar->maximum() / 2);
        window.repaint();
        scrollSteps(&window, bar->maximum(), offset, move, result.steps);
    }
    return true;
}

// This process's part: one case at one size.
int runCase(const Case &c, int rows, int runs, int limit)
{
    // Slides end on the next frame: what is measured is the work, not the animation.
    Animation::setDurationScale(0);
    SignedInWorld world;
    if (!world.start())
        return 2;
    closeAlerts();
    const QByteArray body = reply(c, rows);
    const QString text = QString::fromUtf8(body);
    AppConfig::instance().maxReplyBytes = std::max<qint64>(AppConfig::instance().maxReplyBytes, body.size() + 1);
    for (const QString &endpoint : c.endpoints)
        world.sandbox().script(endpoint, ScriptedReply::json(body).always());

    PaintWatch watch;
    qApp->installEventFilter(&watch);
    Result result;
    for (int r = 0; r < runs && result.painted; ++r) {
        const bool ok = QLatin1String(c.name) == "table"_L1 ? tableRun(world, c, body, watch, limit, result, r == 0)
                                                            : boardRun(world, c, text, watch, limit, result, r == 0);
        if (!ok && result.painted)
            return 3;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    if (!result.painted) {
        std::printf("%-14s %8d   no paint in %d s\n", c.name, rows, limit);
        return 0;
    }
    std::printf("%-14s %8d %10.1f %10.1f %10.3f %10.3f %10.1f %10.1f\n", c.name, rows, median(result.opens),
                median(result.replies), median(result.steps),
                result.steps.empty() ? 0 : *std::max_element(result.steps.begin(), result.steps.end()), result.grown,
                double(usage.ru_maxrss) / 1024.0);
    return 0;
}
} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*.debug=false;*.info=false;*.warning=false");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    int limit = 120;
    if (const qsizetype at = args.indexOf(u"--limit"_s); at >= 0 && at + 1 < args.size()) {
        limit = std::max(1, args.at(at + 1).toInt());
        args.remove(at, 2);
    }
    if (args.size() == 4 && args.first() == u"--case"_s) {
        QApplication app(argc, argv);
        for (const Case &c : cases())
            if (QLatin1String(c.name) == args.at(1))
                return runCase(c, std::max(0, args.at(2).toInt()), std::max(1, args.at(3).toInt()), limit);
        return 1;
    }

    QCoreApplication app(argc, argv);
    const int runs = args.isEmpty() ? 3 : std::max(1, args.takeFirst().toInt());
    QList<int> sizes;
    for (const QString &size : std::as_const(args))
        sizes << std::max(0, size.toInt());
    if (sizes.isEmpty())
        sizes = {1000, 100000};
    std::printf("%-14s %8s %10s %10s %10s %10s %10s %10s\n", "board", "rows", "tap ms", "reply ms", "step ms",
                "slowest", "grown MB", "peak MB");
    std::fflush(stdout);
    for (const int rows : std::as_const(sizes)) {
        for (const Case &c : cases()) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedOutputChannel);
            child.start(QCoreApplication::applicationFilePath(),
                        {u"--limit"_s, QString::number(limit), u"--case"_s, QLatin1String(c.name),
                         QString::number(rows), QString::number(runs)});
            child.waitForFinished(-1);
            if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
                std::printf("%-14s %8d   failed (exit %d)\n", c.name, rows, child.exitCode());
            std::fflush(stdout);
        }
    }
    return 0;
}
