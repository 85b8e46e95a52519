// The activity centre: its eight rows, the space below them, and the screen each row pushes
// on the centre's own stack.
#include "DailySteps.h"
#include "SignedInTest.h"

#include "earn/KorActivityCenterViewController.h"
#include "platform/Device.h"
#include "platform/PlaceholderViewController.h"
#include "platform/TableViewCell.h"
#include "ui/KorEarnPublicCell.h"

namespace {
// Tests the activity centre opened from the daily tab: the eight rows' texts, title colour, icon
// and disclosure arrow, the footer height that depends on the device model, and that tapping each
// row pushes the matching screen onto the centre's own navigation stack and returns to a centre
// with no selected row. Every test opens a fresh centre through open() and checks it with QVERIFY
// before use. screenName turns a pushed controller into a class name, taking a
// PlaceholderViewController's own className() rather than its meta-object's. afterEnd undoes the
// device model that footer() sets.
QString screenName(ViewController *screen)
{
    if (auto *placeholder = qobject_cast<PlaceholderViewController *>(screen))
        return placeholder->className();
    return screen ? QString::fromLatin1(screen->metaObject()->className()) : QString();
}
} // namespace

class TestActivityCentre : public SignedInTest
{
    Q_OBJECT
protected:
    // Device is a process-wide singleton and footer() switches it to IPhone4, so the model is put
    // back to IPhone5 here and the smaller layout does not carry into what runs afterwards.
    void afterEnd() override { Device::instance().setModel(Device::Model::IPhone5); }

private slots:
    void rows_data();
    void rows();
    void footer_data();
    void footer();
    void rowOpensItsScreen_data();
    void rowOpensItsScreen();

private:
    // Reaches the centre through the shared world's daily tab by its class name and casts it to
    // the concrete controller.
    KorActivityCenterViewController *open()
    {
        return openDailyScreen<KorActivityCenterViewController>(*m_world, "KorActivityCenterViewController");
    }
};

void TestActivityCentre::rows_data()
{
    // One data row per table row, in display order: the row index, the three label texts and
    // whether the title is red. Only row 2 expects red. Rows 0 and 1 repeat the title as their
    // detail.
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("red");
    QTest::newRow("sign-in") << 0 << "每日签到升级送礼包"
                             << "每日签到升级送礼包"
                             << "50万+" << false;
    QTest::newRow("free shake") << 1 << "免费摇一摇抽奖(每天1次)"
                                << "免费摇一摇抽奖(每天1次)"
                                << "2万" << false;
    QTest::newRow("liveness, the one red title") << 2 << "每日活跃度奖励"
                                                 << "完成任务即可获得10万Lumbi奖励"
                                                 << "10万" << true;
    QTest::newRow("task king") << 3 << "每日任务王奖励"
                               << "做任务前30名获得Lumbi奖励"
                               << "200万+" << false;
    QTest::newRow("spread king") << 4 << "每日推广王奖励"
                                 << "推广前20名获得Lumbi奖励"
                                 << "200万+" << false;
    QTest::newRow("paid shake") << 5 << "付费摇一摇抽奖"
                                << "两万博百万，好运伴随你！"
                                << "100万" << false;
    QTest::newRow("sina weibo") << 6 << "Lumeno新浪微博晒单有奖"
                                << "发微博晒收入就可以得到2WLumbi哦！"
                                << "2万" << false;
    QTest::newRow("tencent weibo") << 7 << "Lumeno腾讯微博晒单有奖"
                                   << "发微博晒收入就可以得到2WLumbi哦！"
                                   << "2万" << false;
}

void TestActivityCentre::rows()
{
    QFETCH(int, row);
    QFETCH(QString, title);
    QFETCH(QString, detail);
    QFETCH(QString, value);
    QFETCH(bool, red);
    auto *centre = open();
    QVERIFY(centre);
    // The row count is checked in every data row, so a missing or extra row fails whichever row is
    // under test.
    QCOMPARE(centre->tableView()->numberOfRowsInSection(0), 8);
    auto *cell = qobject_cast<KorEarnPublicCell *>(centre->tableView()->cellForRowAtIndexPath({0, row}));
    QVERIFY(cell);
    QCOMPARE(cell->titleLabel()->text(), title);
    QCOMPARE(cell->deltailLabel()->text(), detail);
    QCOMPARE(cell->valueLabel()->text(), value);
    // The title's WindowText palette colour must be exactly Qt::red for the liveness row and
    // Qt::black for the rest, so any other shade fails.
    QCOMPARE(cell->titleLabel()->palette().color(QPalette::WindowText), red ? QColor(Qt::red) : QColor(Qt::black));
    // A null pixmap means the head image was never set or failed to load.
    QVERIFY(!cell->headImg()->pixmap().isNull());
    QCOMPARE(cell->accessoryType(), TableViewCell::AccessoryType::DisclosureIndicator);
}

void TestActivityCentre::footer_data()
{
    QTest::addColumn<Device::Model>("model");
    QTest::addColumn<int>("height");
    // IPhone5 expects no footer and IPhone4 expects 45 points of it.
    QTest::newRow("4-inch display: none") << Device::Model::IPhone5 << 0;
    QTest::newRow("3.5-inch display") << Device::Model::IPhone4 << 45;
}

void TestActivityCentre::footer()
{
    QFETCH(Device::Model, model);
    QFETCH(int, height);
    Device::instance().setModel(model);
    auto *centre = open();
    QVERIFY(centre);
    // Section 1 is asked too and must give 0, so the extra space is added only once, below section
    // 0.
    QCOMPARE(centre->heightForFooterInSection(0), qreal(height));
    QCOMPARE(centre->heightForFooterInSection(1), qreal(0));
    QCOMPARE(centre->tableView()->tableFooterView()->height(), height);
    // the last row still scrolls clear of the tab bar
    const QRectF last = centre->tableView()->rectForRowAtIndexPath({0, 7});
    // With IPhone4 and row 7 ending at y, the content height must be y + 45. With IPhone5 it must
    // equal y.
    QCOMPARE(centre->tableView()->contentSize().height(), last.bottom() + height);
}

void TestActivityCentre::rowOpensItsScreen_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("screen");
    const QStringList screens{"KorEverydaySignInViewController",   "KorFreeHaveAShakeViewController",
                              "KorEverydayLivenessViewController", "KorMissionKingViewController",
                              "KorSpreadKingViewController",       "KorFuFeiYaoYiYaoViewController",
                              "KorSinaWeiboShowViewController",    "KorTencentWeiboShowViewController"};
    // Row n is paired with screens[n], and addRow names each case "row n".
    for (int row = 0; row < screens.size(); ++row)
        QTest::addRow("row %d", row) << row << screens[row];
}

void TestActivityCentre::rowOpensItsScreen()
{
    QFETCH(int, row);
    QFETCH(QString, screen);
    auto *centre = open();
    QVERIFY(centre);
    NavigationController *stack = centre->navigationController();
    // The depth is read before the tap, so the counts below prove that exactly one screen was
    // pushed.
    QCOMPARE(stack, m_world->tabStack(kDailyTab));
    const qsizetype depth = stack->viewControllers().size();

    QVERIFY(UiTest::tap(centre->tableView()->cellForRowAtIndexPath({0, row})));
    // QTRY_COMPARE polls until the top controller's name matches or the timeout passes, because
    // the push can finish after the tap returns.
    QTRY_COMPARE(screenName(stack->topViewController()), screen);
    QCOMPARE(stack->viewControllers().size(), depth + 1);
    // Index depth - 1 held the centre before the push, so this proves the new screen sits directly
    // above it.
    QCOMPARE(stack->viewControllers().at(depth - 1), centre);
    // Requests started by the pushed screen are waited out. Then every alert they raised is
    // dismissed with its first button, so none is left on top when going back.
    QVERIFY(Wait::untilNoneInFlight());
    while (!SignedInWorld::alertTexts().isEmpty())
        Alert::topAlert()->press(0);

    // back on the centre, the row is no longer marked
    m_world->back();
    QCOMPARE(stack->topViewController(), centre);
    QVERIFY(!centre->tableView()->indexPathForSelectedRow());
}

QTEST_MAIN(TestActivityCentre)
#include "tst_activitycentre.moc"
