/*
 * Drives the surprise-box screen in a signed-in world and checks its seven chest rows, its layout
 * on each screen size and what its taps do. Each test calls open(), which builds a fresh world,
 * sets the device model and system version, starts the world, shows the earn tab and pushes the
 * screen onto that tab's stack; cleanup() drops the world afterwards. Rows are read through
 * cell(), which scrolls to a row before fetching its cell.
 */
#include "EarnSteps.h"

#include "earn/KorSurpriseBoxCell.h"
#include "earn/KorSurpriseBoxViewController.h"
#include "platform/Button.h"
#include "platform/Device.h"
#include "platform/Frame.h"
#include "platform/PlaceholderViewController.h"
#include "platform/ScreenFactory.h"
#include "platform/TableView.h"
#include "ui/KorUILabel.h"

#include <QLabel>

class TestSurpriseBox : public QObject
{
    Q_OBJECT
private slots:
    // Releasing the world after each test lets the next open() build a new one.
    void cleanup() { m_world.reset(); }

    void rows_data();
    void rows();
    void tableOnEachScreen_data();
    void tableOnEachScreen();
    void openButtonDoesNothing();
    void prizeListOpensTheWinners();

private:
    // Returns nullptr if the world fails to start or the earn tab cannot be shown, so every test
    // checks the result with QVERIFY before using it. The defaults give a 4-inch device on system
    // 7.1.
    KorSurpriseBoxViewController *open(Device::Model model = Device::Model::IPhone5, const QString &system = "7.1")
    {
        m_world = std::make_unique<SignedInWorld>();
        Device::instance().setModel(model);
        Device::instance().setSystemVersion(system);
        if (!m_world->start() || !showEarnTab(*m_world))
            return nullptr;
        // The push has no animation, so the next line reads the new screen as the top at once;
        // qobject_cast yields null if the factory built some other type.
        earnStack(*m_world)->pushViewController(ScreenFactory::create("KorSurpriseBoxViewController"), false);
        return qobject_cast<KorSurpriseBoxViewController *>(earnStack(*m_world)->topViewController());
    }
    static KorSurpriseBoxCell *cell(KorSurpriseBoxViewController *screen, int row)
    {
        // Scrolls the row into view before asking for its cell, so rows further down, such as row
        // 6, can be fetched too.
        screen->tableView()->scrollToRowAtIndexPath({0, row}, false);
        return qobject_cast<KorSurpriseBoxCell *>(screen->tableView()->cellForRowAtIndexPath({0, row}));
    }
    std::unique_ptr<SignedInWorld> m_world;
};

void TestSurpriseBox::rows_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("image");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("detail");
    // Rows 0, 5 and 6 cover the first, a middle and the last of the seven chests.
    QTest::newRow("first") << 0 << "box1.png"
                           << "一级宝箱(需要总Lumbi5万)"
                           << "奖励：5百，5千，5万Lumbi";
    QTest::newRow("sixth") << 5 << "box6.png"
                           << "六级宝箱(需要总Lumbi150万)"
                           << "奖励：1.5万，15万，150万Lumbi";
    QTest::newRow("last") << 6 << "box7.png"
                          << "七级宝箱(需要总Lumbi300万)"
                          << "奖励：3万，30万，300万Lumbi";
}

void TestSurpriseBox::rows()
{
    QFETCH(int, row);
    QFETCH(QString, image);
    QFETCH(QString, title);
    QFETCH(QString, detail);
    KorSurpriseBoxViewController *screen = open();
    QVERIFY(screen);
    QCOMPARE(screen->tableView()->numberOfRowsInSection(0), 7);
    KorSurpriseBoxCell *c = cell(screen, row);
    QVERIFY(c);
    // The reuse identifier is "section,row", so row 5 gives "0,5".
    QCOMPARE(c->reuseIdentifier(), QString("0,%1").arg(row));
    // The images are compared pixel by pixel through QImage, not as pixmap objects.
    QVERIFY(c->headImg()->pixmap().toImage() == Images::image(image).toImage());
    QCOMPARE(c->titleLabel()->text(), title);
    QCOMPARE(c->deltailLabel()->text(), detail);
    QCOMPARE(UiTest::find<QLabel>(c->runButton(), "runButtonLabel")->text(), QString("开启"));
    QCOMPARE(c->selectedBackgroundColor(), QColor(50, 200, 100));
    QCOMPARE(screen->tableView()->rectForRowAtIndexPath({0, row}).height(), 44.0);
}

void TestSurpriseBox::tableOnEachScreen_data()
{
    QTest::addColumn<Device::Model>("model");
    QTest::addColumn<QString>("system");
    QTest::addColumn<QRectF>("frame");
    QTest::addColumn<int>("footer");
    // 4-inch: the designed height fits. 3.5-inch: it would reach under the tab bar (by 20
    // points on 7.x, 40 on 6.x, where the screen is below the status bar), so the table ends
    // above it.
    QTest::newRow("4-inch, 7.1") << Device::Model::IPhone5 << "7.1" << QRectF(0, 172, 320, 568 - 250) << 0;
    QTest::newRow("3.5-inch, 7.1") << Device::Model::IPhone4 << "7.1" << QRectF(0, 172, 320, 430 - 172) << 10;
    QTest::newRow("3.5-inch, 6.1") << Device::Model::IPhone4 << "6.1" << QRectF(0, 152, 320, 410 - 152) << 10;
}

void TestSurpriseBox::tableOnEachScreen()
{
    QFETCH(Device::Model, model);
    QFETCH(QString, system);
    QFETCH(QRectF, frame);
    QFETCH(int, footer);
    KorSurpriseBoxViewController *screen = open(model, system);
    QVERIFY(screen);
    TableView *table = screen->tableView();
    QCOMPARE(Frame::of(table), frame);
    // A table with no footer view counts as a footer of height 0.
    QCOMPARE(table->tableFooterView() ? table->tableFooterView()->height() : 0, footer);
    // On 7.1 the content starts at 64, so the headline sits at y 79; on 6.1 it starts at 44,
    // putting the headline at 59.
    const qreal top = system == "7.1" ? 64 : 44;
    QCOMPARE(Frame::of(UiTest::find(screen->view(), "headlineLabel")), QRectF(80, top + 15, 220, 20));
    QCOMPARE(Frame::of(screen->prizeListLabel()), QRectF(245, top + 80, 64, 15));
    // Every KorUILabel must show its whole text, and a failing check prints the text of that
    // label.
    for (KorUILabel *label : screen->view()->findChildren<KorUILabel *>())
        QVERIFY2(!label->visibleLines().truncated, qPrintable(label->text()));
    QVERIFY(!UiTest::screenshot(m_world->window(), "surprise_box_" + QString(QTest::currentDataTag())).isEmpty());

    // The last chest scrolls fully into view above the tab bar.
    table->setContentOffset(table->maximumOffset());
    KorSurpriseBoxCell *last = cell(screen, 6);
    QVERIFY(last);
    // The cell's rectangle is mapped into window coordinates and then back into the screen's view,
    // so the check sees where the cell is actually drawn.
    const QRect shown = QRect(last->mapTo(m_world->window(), QPoint()), last->size());
    QVERIFY(screen->view()->rect().contains(
        QRect(screen->view()->mapFrom(m_world->window(), shown.topLeft()), shown.size())));
    QVERIFY(table->rect().contains(QRect(last->mapTo(table, QPoint()), last->size())));
}

void TestSurpriseBox::openButtonDoesNothing()
{
    KorSurpriseBoxViewController *screen = open();
    QVERIFY(screen);
    KorSurpriseBoxCell *c = cell(screen, 2);
    QVERIFY(UiTest::tap(c->runButton()));
    // Finishing any transition first means a push caused by the tap would already show as the top.
    earnStack(*m_world)->finishTransition();
    QCOMPARE(earnStack(*m_world)->topViewController(), screen);
    QCOMPARE(SignedInWorld::alertTexts(), QStringList());
    QVERIFY(m_world->sandbox().requests().isEmpty());
    // A tap on the row itself only selects it for a moment.
    QVERIFY(UiTest::tapAt(c, QPoint(100, 22)));
    QCOMPARE(screen->tableView()->indexPathForSelectedRow(), std::optional<IndexPath>(IndexPath{0, 2}));
    // Waits until the brief selection clears by itself.
    QTRY_VERIFY(!screen->tableView()->indexPathForSelectedRow());
    QCOMPARE(earnStack(*m_world)->topViewController(), screen);
}

void TestSurpriseBox::prizeListOpensTheWinners()
{
    KorSurpriseBoxViewController *screen = open();
    QVERIFY(screen);
    QVERIFY(screen->prizeListLabel()->isWithLine());
    QVERIFY(UiTest::tap(screen->prizeListLabel()));
    earnStack(*m_world)->finishTransition();
    auto *top = qobject_cast<PlaceholderViewController *>(earnStack(*m_world)->topViewController());
    QVERIFY(top);
    // The winners screen is a placeholder identified only by the class name it stands for.
    QCOMPARE(top->className(), QString("KorBoxRankViewController"));
    // The test pops the winners screen and taps back, and the stack should then return to the earn
    // tab's own root.
    earnStack(*m_world)->popViewController(false);
    QVERIFY(UiTest::tap(screen->backButton()));
    earnStack(*m_world)->finishTransition();
    QCOMPARE(earnStack(*m_world)->topViewController(), earnTab(*m_world));
}

QTEST_MAIN(TestSurpriseBox)
#include "tst_surprisebox.moc"
