/*
 * Exercises the platform widgets one at a time: images and placeholders, per-state button images
 * and where they are drawn, table cell reuse and selection, paged scrolling, the page control,
 * text field delegate calls, and alerts that merge when identical. Each test function runs inside
 * a fresh TestEnv, whose log lines some tests read back. For tables, Rows is both data source and
 * delegate: it counts newly built cells and records selections. FieldWatcher records a text
 * field's delegate calls in order. Interactive tests show the widget through UiTest and drive it
 * with synthetic taps, drags and key presses.
 */
#include "TestEnv.h"
#include "UiTest.h"

#include "platform/Alert.h"
#include "platform/Button.h"
#include "platform/Images.h"
#include "platform/PageControl.h"
#include "platform/TableView.h"
#include "platform/TableViewCell.h"
#include "platform/TextField.h"
#include "platform/Window.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {
// A table whose rows reuse cells by the per-row identifier, as the application's tables do.
class Rows : public TableViewDataSource, public TableViewDelegate
{
public:
    // Rows per section. The number of sections is the list's size, one section of three rows by
    // default.
    QList<int> counts{3};
    QList<IndexPath> selected;
    // Counts cells built new, so reuse shows up as an unchanged count after a reload.
    int created = 0;

    int numberOfSectionsInTableView(TableView *) override { return static_cast<int>(counts.size()); }
    // value() gives 0 for a section outside the list.
    int numberOfRowsInSection(TableView *, int section) override { return counts.value(section); }
    TableViewCell *cellForRowAtIndexPath(TableView *table, const IndexPath &path) override
    {
        // The identifier belongs to one row, so a cell is only reused for that same row. Section
        // 1, row 0 gives "1,0", as the table test checks.
        const QString identifier = path.identifier();
        TableViewCell *cell = table->dequeueReusableCell(identifier);
        if (!cell) {
            cell = new TableViewCell(TableViewCell::Style::Default, identifier);
            ++created;
        }
        cell->textLabel()->setText(identifier);
        return cell;
    }
    // Row 0 of each section is 60 high and every other row 40. For example, row 1 of section 0
    // starts at 60.
    qreal heightForRowAtIndexPath(TableView *, const IndexPath &path) override { return path.row == 0 ? 60 : 40; }
    void didSelectRowAtIndexPath(TableView *, const IndexPath &path) override { selected.append(path); }
};

struct FieldWatcher : TextFieldDelegate {
    QStringList calls;
    void textFieldDidBeginEditing(TextField *) override { calls << "begin"; }
    void textFieldDidEndEditing(TextField *) override { calls << "end"; }
    bool textFieldShouldReturn(TextField *field) override
    {
        calls << "return";
        // Resigning here is what produces "end" right after "return".
        field->resignFirstResponder();
        return true;
    }
};
} // namespace

class TestWidgets : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_env = std::make_unique<TestEnv>(); }
    void cleanup() { m_env.reset(); }

    void missingImageIsLoggedAndDrawnAsPlaceholder();
    void oneColourImageKeepsTransparency();
    void buttonFallsBackToNormalState();
    void buttonImageShrinksToFit_data();
    void buttonImageShrinksToFit();
    void tableGivesEveryRowItsOwnCell();
    void tappedRowIsDeselectedAfterDelay();
    void draggingOverRowsDoesNotSelect();
    void programmaticScrollIsNoSwipe();
    void userDragOnPagedViewSettlesOnPage();
    void pageControlStepsTowardsTap();
    void textFieldEditingAndReturn();
    void identicalAlertsShowOnce();

private:
    std::unique_ptr<TestEnv> m_env;
};

void TestWidgets::missingImageIsLoggedAndDrawnAsPlaceholder()
{
    QVERIFY(!Images::exists("no_such_picture.png"));
    const QPixmap pixmap = Images::image("no_such_picture.png");
    // The lookup logs the missing name exactly once. The exists check above adds nothing to the
    // log.
    QCOMPARE(m_env->logLines(), QStringList{"image missing: no_such_picture.png"});
    QVERIFY(!pixmap.isNull());
    // Magenta at the crossing point, where nobody can miss it.
    const QImage image = pixmap.toImage();
    // The placeholder's centre pixel must be magenta.
    QCOMPARE(image.pixelColor(image.width() / 2, image.height() / 2), QColor(255, 0, 255));
    // The placeholder is 30 by 30 in device-independent units, whatever the screen's pixel ratio.
    QCOMPARE(pixmap.deviceIndependentSize(), QSizeF(30, 30));
}

void TestWidgets::oneColourImageKeepsTransparency()
{
    // The one-pixel image must keep the colour's alpha of 128, not flatten it to opaque.
    const QPixmap pixel = Images::imageWithColor(QColor(255, 0, 0, 128));
    QCOMPARE(pixel.size(), QSize(1, 1));
    const QColor read = pixel.toImage().pixelColor(0, 0);
    QCOMPARE(read.alpha(), 128);
    QCOMPARE(read.red(), 255);
}

void TestWidgets::buttonFallsBackToNormalState()
{
    Button button;
    QPixmap normal(4, 4), disabled(4, 4);
    normal.fill(Qt::red);
    disabled.fill(Qt::blue);
    button.setImage(normal, Button::Normal);
    // Equal cacheKeys mean the button hands back the very pixmap it was given.
    QCOMPARE(button.currentImage().cacheKey(), normal.cacheKey());
    button.setEnabled(false);
    QCOMPARE(button.currentState(), Button::Disabled);
    // With no image set for the disabled state, the normal image is shown.
    QCOMPARE(button.currentImage().cacheKey(), normal.cacheKey());
    button.setImage(disabled, Button::Disabled);
    QCOMPARE(button.currentImage().cacheKey(), disabled.cacheKey());
}

void TestWidgets::buttonImageShrinksToFit_data()
{
    QTest::addColumn<QSize>("button");
    QTest::addColumn<QSize>("image");
    QTest::addColumn<QRectF>("drawn");
    // The image fits, so it keeps its size and is centred: (100-40)/2 = 30 across and (60-20)/2 =
    // 20 down.
    QTest::newRow("fits: its own size, centred") << QSize(100, 60) << QSize(40, 20) << QRectF(30, 20, 40, 20);
    // the home tab's task buttons on the 3.5-inch screen
    QTest::newRow("too high") << QSize(148, 53) << QSize(78, 78) << QRectF(47.5, 0, 53, 53);
    // Scaled by 50/100 to 50 by 10, then centred down: (50-10)/2 = 20.
    QTest::newRow("too wide") << QSize(50, 50) << QSize(100, 20) << QRectF(0, 20, 50, 10);
}

void TestWidgets::buttonImageShrinksToFit()
{
    QFETCH(QSize, button);
    QFETCH(QSize, image);
    QFETCH(QRectF, drawn);
    Button b;
    b.resize(button);
    QPixmap picture(image);
    picture.fill(Qt::red);
    b.setImage(picture, Button::Normal);
    QCOMPARE(b.imageRect(), drawn);
    // and that is where it is painted
    const QImage painted = b.grab().toImage();
    const QPointF inside = drawn.center();
    QCOMPARE(painted.pixelColor(inside.toPoint()), QColor(Qt::red));
    // These are checked only where there is room beside the image, so that the pixel tested
    // outside it is still inside the button.
    if (drawn.top() > 1)
        QVERIFY(painted.pixelColor(QPoint(int(inside.x()), 0)) != QColor(Qt::red));
    if (drawn.left() > 2) // nothing drawn beside it either
        QVERIFY(painted.pixelColor(QPoint(int(drawn.left()) - 2, int(inside.y()))) != QColor(Qt::red));
}

void TestWidgets::tableGivesEveryRowItsOwnCell()
{
    Rows rows;
    rows.counts = {2, 1};
    TableView table;
    table.resize(320, 400);
    table.setDataSource(&rows);
    table.setDelegate(&rows);
    table.reloadData();
    // Two rows plus one row: three cells are built.
    QCOMPARE(rows.created, 3);
    QCOMPARE(table.cellForRowAtIndexPath({1, 0})->reuseIdentifier(), QString("1,0"));
    // Row 1 of section 0 starts below the 60-high row 0. The content is 60 + 40 + 60 = 160 high,
    // because section 1's only row is a row 0.
    QCOMPARE(table.rectForRowAtIndexPath({0, 1}), QRectF(0, 60, 320, 40));
    QCOMPARE(table.contentSize(), QSizeF(320, 160));

    QPointer<TableViewCell> first = table.cellForRowAtIndexPath({0, 0});
    QPointer<TableViewCell> last = table.cellForRowAtIndexPath({1, 0});
    rows.counts = {2};
    table.reloadData();
    // The two remaining rows reuse their own cells, so nothing new is built.
    QCOMPARE(rows.created, 3);
    QCOMPARE(table.cellForRowAtIndexPath({0, 0}), first.data());
    // The dropped row's cell goes away. This is polled, so the deletion may land later.
    QTRY_VERIFY(last.isNull()); // nobody asked for "1,0" again
}

void TestWidgets::tappedRowIsDeselectedAfterDelay()
{
    Rows rows;
    TableView table;
    table.resize(320, 400);
    table.setDataSource(&rows);
    table.setDelegate(&rows);
    table.setSelectedBackgroundColor(QColor(255, 190, 50));
    table.reloadData();
    QVERIFY(UiTest::showWindow(&table));

    TableViewCell *cell = table.cellForRowAtIndexPath({0, 1});
    QVERIFY(UiTest::tap(cell));
    QCOMPARE(rows.selected, QList<IndexPath>{(IndexPath{0, 1})});
    QVERIFY(cell->isSelected());
    // While selected, the cell is drawn in the table's selected background colour.
    QCOMPARE(cell->grab().toImage().pixelColor(5, 5), QColor(255, 190, 50));
    QCOMPARE(table.indexPathForSelectedRow(), std::optional<IndexPath>(IndexPath{0, 1}));
    // The selection clears by itself after a delay, so this is polled.
    QTRY_VERIFY(!cell->isSelected());
    QVERIFY(!table.indexPathForSelectedRow());
}

void TestWidgets::draggingOverRowsDoesNotSelect()
{
    Rows rows;
    rows.counts = {20};
    TableView table;
    table.resize(320, 300);
    table.setDataSource(&rows);
    table.setDelegate(&rows);
    table.reloadData();
    QVERIFY(UiTest::showWindow(&table));

    TableViewCell *cell = table.cellForRowAtIndexPath({0, 3});
    // A 100-pixel drag upwards that starts on row 3.
    UiTest::drag(cell, QPoint(100, 20), QPoint(100, -80));
    QVERIFY(rows.selected.isEmpty());
    QVERIFY(!cell->isHighlighted());
    // The drag scrolled the table and selected no row.
    QVERIFY(table.contentOffset().y() > 50);
}

void TestWidgets::programmaticScrollIsNoSwipe()
{
    ScrollView scroll;
    scroll.resize(320, 200);
    // Three pages of 320 each.
    scroll.setContentSize({960, 200});
    scroll.setPagingEnabled(true);
    QSignalSpy scrolled(&scroll, &ScrollView::didScroll);
    QSignalSpy dragging(&scroll, &ScrollView::willBeginDragging);
    QSignalSpy decelerated(&scroll, &ScrollView::didEndDecelerating);
    QSignalSpy animationEnded(&scroll, &ScrollView::didEndScrollingAnimation);

    // An offset set directly emits didScroll once and moves the content view to -320.
    scroll.setContentOffset({320, 0});
    QCOMPARE(scrolled.size(), 1);
    QCOMPARE(scroll.contentView()->pos(), QPoint(-320, 0));
    // Animated: the test waits for didEndScrollingAnimation before reading the offset.
    scroll.setContentOffset({640, 0}, true);
    QVERIFY(animationEnded.wait());
    QCOMPARE(scroll.contentOffset(), QPointF(640, 0));
    // Neither move was a user gesture, so no dragging or deceleration signals fire.
    QCOMPARE(dragging.size(), 0);
    QCOMPARE(decelerated.size(), 0);
}

void TestWidgets::userDragOnPagedViewSettlesOnPage()
{
    ScrollView scroll;
    scroll.resize(320, 200);
    scroll.setContentSize({960, 200});
    scroll.setPagingEnabled(true);
    auto *button = new QPushButton("in page", scroll.contentView());
    button->setGeometry(100, 50, 150, 60);
    QSignalSpy clicked(button, &QPushButton::clicked);
    QSignalSpy dragging(&scroll, &ScrollView::willBeginDragging);
    QSignalSpy ended(&scroll, &ScrollView::didEndDragging);
    QSignalSpy decelerated(&scroll, &ScrollView::didEndDecelerating);
    QVERIFY(UiTest::showWindow(&scroll));

    // A slow drag past half a page over a button: the page turns, the button is not clicked.
    UiTest::drag(button, QPoint(140, 30), QPoint(-60, 30), 20);
    QCOMPARE(dragging.size(), 1);
    QCOMPARE(ended.size(), 1);
    QCOMPARE(ended.first().first().toBool(), true);
    QTRY_COMPARE(decelerated.size(), 1);
    // The scroll settles on page 1, at 320.
    QCOMPARE(scroll.contentOffset(), QPointF(320, 0));
    QCOMPARE(clicked.size(), 0);
    QVERIFY(!button->isDown());

    // A plain tap still clicks.
    QVERIFY(UiTest::tap(button));
    QCOMPARE(clicked.size(), 1);

    // A quick flick on the page's bare background turns one page on.
    UiTest::drag(&scroll, QPoint(290, 180), QPoint(230, 180), 4);
    QCOMPARE(dragging.size(), 2);
    QTRY_COMPARE(decelerated.size(), 2);
    QCOMPARE(scroll.contentOffset(), QPointF(640, 0));
}

void TestWidgets::pageControlStepsTowardsTap()
{
    PageControl dots;
    dots.resize(320, 20);
    dots.setNumberOfPages(4);
    dots.setCurrentPage(1);
    QSignalSpy changed(&dots, &PageControl::valueChanged);
    QVERIFY(UiTest::showWindow(&dots));
    // A tap right of the current dot steps one page forward, not to the dot tapped. A tap on the
    // left steps one page back.
    QVERIFY(UiTest::tapAt(&dots, QPoint(300, 10)));
    QCOMPARE(dots.currentPage(), 2);
    QVERIFY(UiTest::tapAt(&dots, QPoint(10, 10)));
    QCOMPARE(dots.currentPage(), 1);
    QCOMPARE(changed.size(), 2);
    // 9 is clamped to the last of 4 pages, page 3. No signal counts against the two above.
    dots.setCurrentPage(9);
    QCOMPARE(dots.currentPage(), 3);
}

void TestWidgets::textFieldEditingAndReturn()
{
    QWidget window;
    window.resize(320, 480);
    auto *field = new TextField(&window);
    field->setGeometry(20, 20, 200, 30);
    auto *other = new TextField(&window);
    other->setGeometry(20, 60, 200, 30);
    auto *accessory = new QWidget;
    accessory->resize(320, 44);
    field->setInputAccessoryView(accessory);
    FieldWatcher watcher;
    field->setDelegate(&watcher);
    QVERIFY(UiTest::showWindow(&window));

    QVERIFY(UiTest::tap(field));
    QTRY_VERIFY(field->isEditing());
    QVERIFY(accessory->isVisible());
    // It stands for the keyboard, which hides the bottom bars: at least 50 high.
    QCOMPARE(accessory->geometry(), QRect(0, 430, 320, 50));
    QTest::keyClicks(field, "abc");
    QTest::keyClick(field, Qt::Key_Return);
    // Return makes the delegate resign, so "end" follows "return".
    QCOMPARE(watcher.calls, (QStringList{"begin", "return", "end"}));
    QVERIFY(!field->isEditing());
    QVERIFY(!accessory->isVisible());
    QCOMPARE(field->text(), QString("abc"));
}

void TestWidgets::identicalAlertsShowOnce()
{
    Window window;
    QVERIFY(UiTest::showWindow(&window));
    QStringList calls;
    // Builds a callback that records its caller's name followed by the button index.
    auto note = [&calls](const QString &who) { return [&calls, who](int i) { calls << who + QString::number(i); }; };
    // Three requests fail at once; a fourth asks something else.
    Alert *first = Alert::show("请求失败", "网络连接失败", {"确定"}, note("a"));
    // The same title, message and buttons give back the first alert. Its callback is added to the
    // first one, so one tap later calls both.
    QCOMPARE(Alert::show("请求失败", "网络连接失败", {"确定"}, note("b")), first);
    QCOMPARE(Alert::show("请求失败", "网络连接失败", {"确定"}), first);
    // Different buttons make a separate alert.
    Alert *other = Alert::show("请求失败", "网络连接失败", {"确定", "重试"}, note("c"));
    QVERIFY(other != first);
    QCOMPARE(Alert::visibleAlerts(), (QList<Alert *>{first, other}));
    QCOMPARE(window.findChildren<Alert *>().size(), 2);

    QVERIFY(UiTest::tap(UiTest::find(first, "alertButton0")));
    // Both callbacks run, in the order they were requested. The alert then leaves the visible
    // list.
    QCOMPARE(calls, (QStringList{"a0", "b0"}));
    QCOMPARE(Alert::visibleAlerts(), QList<Alert *>{other});
    // Once closed, the same alert shows again.
    Alert *again = Alert::show("请求失败", "网络连接失败", {"确定"}, note("d"));
    QCOMPARE(Alert::visibleAlerts(), (QList<Alert *>{other, again}));
    QVERIFY(UiTest::tap(UiTest::find(other, "alertButton1")));
    QVERIFY(UiTest::tap(UiTest::find(again, "alertButton0")));
    // Button 1 of the other alert records "c1".
    QCOMPARE(calls, (QStringList{"a0", "b0", "c1", "d0"}));

    // An alert that asks for input is its caller's own.
    Alert *asking = Alert::show("找回密码", "", {"取消", "确定"});
    TextField *field = asking->addTextField("手机号", TextField::KeyboardType::NumberPad);
    QVERIFY(field);
    // The same request is not merged into an alert that has a text field.
    QVERIFY(Alert::show("找回密码", "", {"取消", "确定"}) != asking);
    QCOMPARE(Alert::visibleAlerts().size(), 2);
}

QTEST_MAIN(TestWidgets)
#include "tst_widgets.moc"
