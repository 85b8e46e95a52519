// The game centre: its six rows, the mobile-number gate on every row, the level gate on the
// last, and the game each row presents over the tab shell.
#include "SignedInTest.h"
#include "SlotSteps.h"

#include "games/KorGameCenterViewController.h"
#include "platform/Images.h"
#include "platform/NavigationController.h"
#include "platform/TableViewCell.h"
#include "ui/KorEarnPublicCell.h"

#include <QLabel>

namespace {
constexpr int kEarnTab = 2;
// Shown for a missing mobile number on any row, with the title 提示.
const QString kMobileAlert = QStringLiteral("完善手机号（登录帐号）和密码才可以进入游戏哦！");
// Shown only on the last row, with the title 温馨提示.
const QString kLevelAlert = QStringLiteral("等级需要3级以上,努力提升等级吧！");
// Screen class names by row. gates expects the one at the tapped row to be the screen presented.
const QStringList kScreens{"KorTigerMachineViewController",   "KorLittleChickenViewController",
                           "KorGuessForRewordViewController", "KorStudentInteractViewController",
                           "KorGuaGuaLeViewController",       "KorCaiQuanViewController"};
} // namespace

class TestGameCentre : public SignedInTest
{
    Q_OBJECT
protected:
    void beforeEnd() override
    {
        // Button 0 of the top alert is pressed again and again until Alert::topAlert is null, so
        // stacked alerts are all closed.
        while (Alert::topAlert())
            Alert::topAlert()->press(0);
        KorBusinessContext::sharedInstance().sendDictionaryData.clear();
    }

private slots:
    void rows_data();
    void rows();
    void gates_data();
    void gates();
    void mobileAlertLeadsToTheAccountSettings();
    void numberBoundElsewhereCountsAtOnce();

private:
    KorGameCenterViewController *open()
    {
        // Shows the earn tab and pushes the centre onto its stack. It returns nullptr when the tab
        // cannot be shown or the visible screen is not the centre.
        if (!m_world->showTab(kEarnTab))
            return nullptr;
        m_world->tabStack(kEarnTab)->pushViewController(ScreenFactory::create("KorGameCenterViewController"), false);
        return qobject_cast<KorGameCenterViewController *>(m_world->visibleScreen());
    }
    bool tapRow(KorGameCenterViewController *centre, int row)
    {
        // Rows are in section 0. The result is whether the tap reached the cell.
        return UiTest::tap(centre->tableView()->cellForRowAtIndexPath({0, row}));
    }
};

void TestGameCentre::rows_data()
{
    // One case per row: the title, the detail line, the value text and the icon file that the row
    // shows.
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("icon");
    QTest::newRow("slot machine") << 0 << "Lumeno摇杆机"
                                  << "小赌怡情，大赌伤身，强赌灰飞烟灭"
                                  << "100万+"
                                  << "icon_laohuji.png";
    QTest::newRow("chat") << 1 << "小黄鸡24小时陪聊"
                          << "寂寞的时候就来找小黄鸡聊天把！"
                          << "-1000"
                          << "icon_xiaohuangji.png";
    QTest::newRow("quiz") << 2 << "Lumeno有奖竞猜"
                          << "两万博百万奖池千万Lumbi等你拿"
                          << "999万+"
                          << "icon_jingcai.png";
    QTest::newRow("plaza") << 3 << "学生互动广场"
                           << "聊天也有Lumbi拿，快来聊天吧"
                           << "999万+"
                           << "icon_hudong.png";
    QTest::newRow("scratch card") << 4 << "Lumeno刮刮乐"
                                  << "百分百中奖，最低1万最高50万Lumbi"
                                  << "999万+"
                                  << "icon_guaguale.png";
    QTest::newRow("rock-paper-scissors") << 5 << "Lumeno猜拳"
                                         << "玩家互猜，乐趣多多"
                                         << "100万+"
                                         << "shitou.png";
}

void TestGameCentre::rows()
{
    QFETCH(int, row);
    QFETCH(QString, title);
    QFETCH(QString, detail);
    QFETCH(QString, value);
    QFETCH(QString, icon);
    auto *centre = open();
    QVERIFY(centre);
    QCOMPARE(centre->tableView()->numberOfRowsInSection(0), 6);
    // Every row is 48 high.
    QCOMPARE(centre->heightForRowAtIndexPath(centre->tableView(), {0, row}), 48.0);
    auto *cell = qobject_cast<KorEarnPublicCell *>(centre->tableView()->cellForRowAtIndexPath({0, row}));
    QVERIFY(cell);
    QCOMPARE(cell->titleLabel()->text(), title);
    QCOMPARE(cell->deltailLabel()->text(), detail);
    QCOMPARE(cell->valueLabel()->text(), value);
    // The icon is compared pixel for pixel with the named image, and the file must also exist, so
    // a missing image cannot pass by comparing two empty images.
    QCOMPARE(cell->headImg()->pixmap().toImage(), Images::image(icon).toImage());
    QVERIFY(Images::exists(icon));
    QCOMPARE(cell->accessoryType(), TableViewCell::AccessoryType::DisclosureIndicator);
    // Only the first case saves a screenshot.
    if (row == 0)
        UiTest::screenshot(centre->view(), "game_centre");
}

void TestGameCentre::gates_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QJsonValue>("mobile"); // undefined: no field
    QTest::addColumn<QJsonValue>("level");
    QTest::addColumn<QString>("alert"); // empty: the game opens
    const QJsonValue member(SignedInWorld::kMobile);
    // For each of the six rows, a missing, empty or null mobile gives the mobile alert even at
    // level 9, so the number is checked whatever the level.
    for (int row = 0; row < 6; ++row) {
        QTest::addRow("row %d, no mobile field", row)
            << row << QJsonValue(QJsonValue::Undefined) << QJsonValue(9) << kMobileAlert;
        QTest::addRow("row %d, empty mobile", row) << row << QJsonValue("") << QJsonValue(9) << kMobileAlert;
        QTest::addRow("row %d, null mobile", row)
            << row << QJsonValue(QJsonValue::Null) << QJsonValue(9) << kMobileAlert;
    }
    // Rows 0 to 4 open at level 3. The last row needs a level above 3, read from a number or a
    // string: 3, "3" and no level give the level alert, while 4 and "4" open it.
    for (int row = 0; row < 5; ++row)
        QTest::addRow("row %d, level 3", row) << row << member << QJsonValue(3) << "";
    QTest::newRow("last row, level 3") << 5 << member << QJsonValue(3) << kLevelAlert;
    QTest::newRow("last row, level \"3\"") << 5 << member << QJsonValue("3") << kLevelAlert;
    QTest::newRow("last row, no level") << 5 << member << QJsonValue(QJsonValue::Undefined) << kLevelAlert;
    QTest::newRow("last row, level 4") << 5 << member << QJsonValue(4) << "";
    QTest::newRow("last row, level \"4\"") << 5 << member << QJsonValue("4") << "";
}

void TestGameCentre::gates()
{
    QFETCH(int, row);
    QFETCH(QJsonValue, mobile);
    QFETCH(QJsonValue, level);
    QFETCH(QString, alert);
    // An undefined value removes the field from the stored record, and any other value replaces
    // it. The record is written before the centre opens.
    QJsonObject record = m_world->storedUser();
    for (const auto &[field, value] :
         {std::pair{QStringLiteral("mobile"), mobile}, std::pair{QStringLiteral("level"), level}}) {
        if (value.isUndefined())
            record.remove(field);
        else
            record.insert(field, value);
    }
    QVERIFY(KorBusinessContext::writeUserRecord(record));
    auto *centre = open(); // reloads the record as it appears
    QVERIFY(centre);
    // The stack depth before the tap, used to check that a game is presented rather than pushed.
    const qsizetype depth = centre->navigationController()->viewControllers().size();
    QVERIFY(tapRow(centre, row));
    if (alert.isEmpty()) {
        // presented over the tab shell by class name; the earn tab's stack stays as it was
        QTRY_COMPARE(UiTest::screenName(m_world->root()->presentedViewController()), kScreens.at(row));
        QCOMPARE(centre->navigationController()->viewControllers().size(), depth);
        QCOMPARE(SignedInWorld::alertTexts(), QStringList());
    } else {
        // The title tells the two alerts apart: 提示 for the mobile gate and 温馨提示 for the level
        // gate. takeAlert consumes the alert, and nothing may be presented.
        QVERIFY(SignedInWorld::takeAlert(alert == kMobileAlert ? "提示" : "温馨提示", alert));
        QVERIFY(!m_world->root()->presentedViewController());
    }
    // deselected after the tap either way
    QTRY_VERIFY(!centre->tableView()->indexPathForSelectedRow());
}

void TestGameCentre::mobileAlertLeadsToTheAccountSettings()
{
    QJsonObject record = m_world->storedUser();
    record.insert("mobile", "");
    QVERIFY(KorBusinessContext::writeUserRecord(record));
    auto *centre = open();
    QVERIFY(centre);
    QVERIFY(tapRow(centre, 1));
    QCOMPARE(Alert::topAlert()->buttons(), QStringList{"马上完善帐号密码"});
    Alert::topAlert()->press(0);
    QTRY_COMPARE(UiTest::screenName(centre->navigationController()->topViewController()),
                 "KorAccountSettingViewController");
    QVERIFY(!m_world->root()->presentedViewController());
}

void TestGameCentre::numberBoundElsewhereCountsAtOnce()
{
    QJsonObject record = m_world->storedUser();
    record.insert("mobile", "");
    QVERIFY(KorBusinessContext::writeUserRecord(record));
    auto *centre = open();
    QVERIFY(centre);
    QVERIFY(tapRow(centre, 0));
    QVERIFY(SignedInWorld::takeAlert("提示", kMobileAlert));
    // bound on another screen, then back on the centre
    record.insert("mobile", SignedInWorld::kMobile);
    // Written while the centre stays open, as another screen would write it.
    QVERIFY(KorBusinessContext::writeUserRecord(record));
    UiTest::reappear(centre);
    QVERIFY(tapRow(centre, 0));
    QTRY_COMPARE(UiTest::screenName(m_world->root()->presentedViewController()), "KorTigerMachineViewController");
}

QTEST_MAIN(TestGameCentre)
#include "tst_gamecentre.moc"
