// The reel view: the steps each reel turns, the order the reels stop in, a spin's start and
// end as its delegate hears them, and what it ignores while the reels turn.
#include "platform/Animation.h"
#include "platform/SlotMachineView.h"

#include <QSignalSpy>
#include <QtTest>

namespace {
// Machine is both the view's data source and its delegate. It offers four slots, each 65 wide with
// 5 between, and the icons in its icons list. It records each delegate call in events as "start"
// or "end".
class Machine : public SlotMachineDataSource, public SlotMachineDelegate
{
public:
    int numberOfSlotsInSlotMachine(SlotMachineView *) override { return 4; }
    QList<QPixmap> iconsForSlotsInSlotMachine(SlotMachineView *) override { return icons; }
    qreal slotWidthInSlotMachine(SlotMachineView *) override { return 65; }
    qreal slotSpacingInSlotMachine(SlotMachineView *) override { return 5; }
    void slotMachineWillStartSliding(SlotMachineView *view) override
    {
        events << QStringLiteral("start");
        // slidingAtStart keeps what isSliding() reported at the moment the start was announced; it
        // begins as true.
        slidingAtStart = view->isSliding();
    }
    void slotMachineDidEndSliding(SlotMachineView *) override { events << QStringLiteral("end"); }

    QList<QPixmap> icons;
    QStringList events;
    bool slidingAtStart = true;
};
} // namespace

class TestSlotMachineView : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_view = std::make_unique<SlotMachineView>();
        // The width less the left and right insets is 291 - 8 - 8 = 275, exactly four slots of 65
        // plus three gaps of 5.
        m_view->resize(291, 193);
        m_view->setContentInset(QMarginsF(8, 5, 8, 5));
        for (const Qt::GlobalColor c : {Qt::red, Qt::green, Qt::blue, Qt::yellow}) {
            QPixmap p(65, 65);
            p.fill(c);
            m_machine.icons << p;
        }
        m_view->setDataSource(&m_machine);
        m_view->setDelegate(&m_machine);
    }
    void cleanup()
    {
        m_view.reset();
        // A fresh Machine empties events and icons; without it, init would append four more
        // pixmaps on top of the previous test's four.
        m_machine = Machine();
        // Every test that follows starts on a scale of 0 unless it sets its own; the first spin of
        // secondSpinStartsWhereTheFirstStopped relies on this.
        Animation::setDurationScale(0);
    }

    void steps_data();
    void steps();
    void spinOnAScaledClock();
    void turningReelsIgnoreResultsAndStarts();
    void secondSpinStartsWhereTheFirstStopped();

private:
    std::unique_ptr<SlotMachineView> m_view;
    Machine m_machine;
};

void TestSlotMachineView::steps_data()
{
    QTest::addColumn<int>("reel");
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("msecs");
    // msecs is steps times 140 at full scale: 12 * 140 = 1680 here, and 27 * 140 = 3780 in the
    // last row.
    QTest::newRow("first reel, same symbol") << 0 << 0 << 0 << 12 << 1680;
    QTest::newRow("first reel, quickest stop") << 0 << 3 << 0 << 9 << 1260;
    QTest::newRow("second reel, three on") << 1 << 0 << 3 << 19 << 2660;
    QTest::newRow("third reel") << 2 << 2 << 1 << 19 << 2660;
    QTest::newRow("last reel, longest turn") << 3 << 0 << 3 << 27 << 3780;
}

void TestSlotMachineView::steps()
{
    QFETCH(int, reel);
    QFETCH(int, shown);
    QFETCH(int, result);
    QFETCH(int, steps);
    QFETCH(int, msecs);
    QCOMPARE(SlotMachineView::stepsForReel(reel, shown, result), steps);
    QCOMPARE(SlotMachineView::durationForReel(reel, shown, result), msecs);
}

void TestSlotMachineView::spinOnAScaledClock()
{
    Animation::setDurationScale(0.1);
    QSignalSpy stopped(m_view.get(), &SlotMachineView::reelStopped);
    m_view->setSlotResults({2, 0, 3, 1});
    m_view->startSliding();
    // the delegate hears of the start at once, before any reel moved
    QCOMPARE(m_machine.events, QStringList{"start"});
    QVERIFY(m_view->isSliding());
    // 0.14 s a step, scaled: 14, 16, 23 and 25 steps
    QCOMPARE(m_view->reelDurations(), (QList<int>{196, 224, 322, 350}));

    // The slowest reel needs 350 ms at this scale, well inside the 5 s the comparison waits for
    // "end".
    QTRY_COMPARE_WITH_TIMEOUT(m_machine.events, (QStringList{"start", "end"}), 5000);
    QCOMPARE(stopped.size(), 4);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(stopped.at(i).at(0).toInt(), i); // left to right
    QVERIFY(!m_view->isSliding());
    for (int reel = 0; reel < 4; ++reel)
        QCOMPARE(m_view->currentIndex(reel), m_view->slotResults().at(reel));
}

void TestSlotMachineView::turningReelsIgnoreResultsAndStarts()
{
    Animation::setDurationScale(0.05);
    m_view->setSlotResults({1, 1, 1, 1});
    m_view->startSliding();
    // This call and the second startSliding come while the reels turn. The comparisons below show
    // that both are dropped: one "start", and results still 1.
    m_view->setSlotResults({3, 3, 3, 3});
    m_view->startSliding();
    QCOMPARE(m_machine.events, QStringList{"start"});
    QCOMPARE(m_view->slotResults(), (QList<int>{1, 1, 1, 1}));
    QTRY_COMPARE_WITH_TIMEOUT(m_machine.events, (QStringList{"start", "end"}), 5000);
    for (int reel = 0; reel < 4; ++reel)
        QCOMPARE(m_view->currentIndex(reel), 1);
}

void TestSlotMachineView::secondSpinStartsWhereTheFirstStopped()
{
    m_view->setSlotResults({3, 2, 1, 0});
    m_view->startSliding();
    // The first spin runs at the scale left by the previous cleanup, so it ends quickly. The
    // second spin then starts from the indices {3, 2, 1, 0}.
    QTRY_VERIFY(!m_view->isSliding());
    Animation::setDurationScale(1);
    m_view->setSlotResults({0, 2, 3, 0});
    m_view->startSliding();
    // from 3 to 0 on the first reel is the quickest turn: 9 steps
    QCOMPARE(m_view->reelDurations(), (QList<int>{9 * 140, 16 * 140, 22 * 140, 24 * 140}));
    // Releasing before the delete leaves m_view empty, so cleanup's reset does not delete the view
    // a second time.
    delete m_view.release(); // a spin cut short by its owner tells nobody
    QCOMPARE(m_machine.events, (QStringList{"start", "end", "start"}));
}

QTEST_MAIN(TestSlotMachineView)
#include "tst_slotmachineview.moc"
