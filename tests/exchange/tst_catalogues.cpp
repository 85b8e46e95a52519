/*
 * Drives the exchange tab's catalogue screens by tapping the tab's numbered buttons, then checks
 * each catalogue's title, row names, prices, table height and scrolling, images and footer. A tap
 * on a row either opens the detail screen and hands the item over through KorBusinessContext's
 * shared sendDictionaryData, or, when the stored user record lacks a mobile number, shows an alert
 * and leads to account settings. That shared map is seeded before each test and cleared
 * afterwards, so the tests can tell whether a screen replaced it or left it alone. A scripted
 * empty reply is given for withdrawals on every run.
 */
#include "SignedInTest.h"
#include "UiTest.h"

#include "exchange/KorExchangeCatalogueViewController.h"
#include "exchange/KorExchangeMainViewController.h"
#include "platform/Images.h"
#include "platform/NavigationController.h"
#include "platform/PlaceholderViewController.h"
#include "platform/TableView.h"
#include "platform/TableViewCell.h"
#include "store/KorBusinessContext.h"

#include <QJsonArray>
#include <QLabel>
#include <QtTest>

using Sandbox::ScriptedReply;

namespace {
// Index of the exchange tab among the tab roots and tab stacks.
constexpr int kExchangeTab = 1;

} // namespace

using UiTest::screenName;

class TestCatalogues : public SignedInTest
{
    Q_OBJECT
protected:
    // This is scripted before start, so any request for withdrawals made while starting up already
    // gets an empty list, and it does on each later request too.
    void beforeStart() override { m_world->sandbox().script("public/withdraws", ScriptedReply::json("[]").always()); }
    void afterStart() override
    {
        // A stale entry from "another screen": the handOver test expects it to be replaced, and
        // the gated case in mobileGate expects it to be left untouched.
        KorBusinessContext::sharedInstance().sendDictionaryData = {{"orderId", "left by another screen"}};
    }
    // The map lives in a shared instance, so it is cleared to keep one test's data from reaching
    // the next.
    void afterEnd() override { KorBusinessContext::sharedInstance().sendDictionaryData.clear(); }

private slots:
    void rowsAndPrices_data();
    void rowsAndPrices();
    void mobileGate_data();
    void mobileGate();
    void handOver_data();
    void handOver();
    void backReturnsToTab();

private:
    // The catalogue of the exchange tab's button, as a tap opens it.
    KorExchangeCatalogueViewController *open(int tag)
    {
        auto *tab = m_world->tabRoot<KorExchangeMainViewController>(kExchangeTab);
        // The button name is built from the tag, e.g. tag 3 finds "exchangeButton3". A missing tab
        // or a failed tap yields null.
        if (!tab || !UiTest::tap(UiTest::find<QWidget>(tab->view(), QString("exchangeButton%1").arg(tag))))
            return nullptr;
        // Null when the visible screen is not a catalogue.
        return qobject_cast<KorExchangeCatalogueViewController *>(m_world->visibleScreen());
    }
    static QStringList shown(KorExchangeCatalogueViewController *screen, const char *label)
    {
        // An empty string stands in for a missing cell or label, so the list always has one entry
        // per row and a mismatch shows up at its own position.
        QStringList texts;
        TableView *table = screen->myTableView();
        for (int row = 0; row < table->numberOfRowsInSection(0); ++row) {
            TableViewCell *cell = table->cellForRowAtIndexPath({0, row});
            auto *l = cell ? UiTest::find<QLabel>(cell, label) : nullptr;
            texts << (l ? l->text() : QString());
        }
        return texts;
    }
    bool tapRow(KorExchangeCatalogueViewController *screen, int row)
    {
        return UiTest::tap(screen->myTableView()->cellForRowAtIndexPath({0, row}));
    }
};

void TestCatalogues::rowsAndPrices_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("prices");
    // Given as a qreal in the data but compared with the table's height after qRound.
    QTest::addColumn<qreal>("tableHeight");
    QTest::addColumn<bool>("scrolls");

    // No "Q币50个" row, though the item can be ordered.
    QTest::newRow("Q coins") << 0 << "KorExchangeQBViewController"
                             << "兑换QB" << QStringList{"Q币1个", "Q币5个", "Q币10个", "Q币20个", "Q币30个"}
                             << QStringList{"(10万)", "(49万)", "(98万)", "(195万)", "(290万)"} << 250.0 << true;
    // Six rows with the table 299 points tall and scrolling switched off, like every row after the
    // first.
    QTest::newRow("QQ") << 1 << "KorExchangeQQBusiViewController"
                        << "兑换QQ业务" << QStringList{"QQ会员一个月", "QQ黄钻一个月", "QQ红钻一个月",
                                                       "QQ蓝钻一个月", "QQ绿钻一个月", "超级QQ一个月"}
                        << QStringList(6, "(100万)") << 299.0 << false;
    // The small top-ups show what they charge.
    QTest::newRow("Alipay") << 2 << "KorExchangeAlipayViewController"
                            << "兑换支付宝" << QStringList{"支付宝充值10元", "支付宝充值20元",  "支付宝充值30元",
                                                           "支付宝充值50元", "支付宝充值100元", "支付宝充值500元"}
                            << QStringList{"(105万)", "(205万)", "(305万)", "(500万)", "(1000万)", "(5000万)"} << 299.0
                            << false;
    QTest::newRow("phone credit") << 3 << "KorExchangeCallFeeViewController"
                                  << "兑换话费" << QStringList{"充值卡20元", "充值卡30元", "充值卡50元", "充值卡100元"}
                                  << QStringList{"(200万)", "(295万)", "(490万)", "(960万)"} << 199.0 << false;
    QTest::newRow("Tenpay") << 4 << "KorExchangeCFTViewController"
                            << "兑换财付通" << QStringList{"财付通充值10元", "财付通充值20元",  "财付通充值30元",
                                                           "财付通充值50元", "财付通充值100元", "财付通充值500元"}
                            << QStringList{"(100万)", "(200万)", "(300万)", "(500万)", "(1000万)", "(5000万)"} << 299.0
                            << false;
    QTest::newRow("Apple") << 5 << "KorExchangeAppleProViewController"
                           << "兑换苹果系列"
                           << QStringList{"ipad air(16G)",     "iphone 5C(16G)",      "iphone 5S(16G)",
                                          "imac(27寸,3.4GHZ)", "mac air(13寸,256GB)", "mac pro(15寸,2.3G)"}
                           << QStringList{"(33000万)",  "(40000万)", "(50000万)",
                                          "(145000万)", "(89000万)", "(180000万)"}
                           << 299.0 << false;
}

void TestCatalogues::rowsAndPrices()
{
    QFETCH(int, tag);
    QFETCH(QString, className);
    QFETCH(QString, title);
    QFETCH(QStringList, names);
    QFETCH(QStringList, prices);
    QFETCH(qreal, tableHeight);
    QFETCH(bool, scrolls);

    KorExchangeCatalogueViewController *screen = open(tag);
    QVERIFY(screen);
    // The catalogue reports the concrete class the button opened.
    QCOMPARE(screen->className(), className);
    QCOMPARE(UiTest::find<QLabel>(screen->view(), "topBarTitle")->text(), title);
    QCOMPARE(shown(screen, "nameLabel"), names);
    QCOMPARE(shown(screen, "priceLabel"), prices);
    QCOMPARE(screen->myTableView()->height(), qRound(tableHeight));
    QCOMPARE(screen->myTableView()->isScrollEnabled(), scrolls);
    // Every image the screen lists must exist, and a failure names the missing one.
    for (const QString &image : screen->imageArr())
        QVERIFY2(Images::exists(image), qPrintable(image));

    auto *footer = UiTest::find<QLabel>(screen->view(), "footerLabel");
    // Only tag 5 shows a footer, and for the other tags a missing label counts as an empty text.
    QCOMPARE(footer ? footer->text() : QString(), tag == 5 ? QString("本奖品与苹果公司无任何关系") : QString());
}

void TestCatalogues::mobileGate_data()
{
    QTest::addColumn<QJsonValue>("mobile"); // undefined: no "mobile" at all
    QTest::addColumn<bool>("withPassword");
    QTest::addColumn<QString>("opened");
    // Three kinds of missing mobile, each expected to gate: key absent, empty string and JSON
    // null.
    QTest::newRow("no mobile") << QJsonValue(QJsonValue::Undefined) << true << "KorAccountSettingViewController";
    QTest::newRow("empty mobile") << QJsonValue("") << true << "KorAccountSettingViewController";
    QTest::newRow("null mobile") << QJsonValue(QJsonValue::Null) << true << "KorAccountSettingViewController";
    QTest::newRow("mobile") << QJsonValue("13912345678") << true << "KorExchangeDetailViewController";
    // A missing password alone does not gate the exchange.
    QTest::newRow("mobile, no password") << QJsonValue("13912345678") << false << "KorExchangeDetailViewController";
}

void TestCatalogues::mobileGate()
{
    QFETCH(QJsonValue, mobile);
    QFETCH(bool, withPassword);
    QFETCH(QString, opened);

    KorExchangeCatalogueViewController *screen = open(0);
    QVERIFY(screen);
    // The record changes while the catalogue is open: the next appearance reads it again.
    QJsonObject record = m_world->storedUser();
    record.remove("mobile");
    // Undefined leaves the key removed and does not write a value.
    if (!mobile.isUndefined())
        record.insert("mobile", mobile);
    if (!withPassword)
        record.remove("password");
    // The record is written while the catalogue stays open, and the reappearance is what makes the
    // screen read it again.
    QVERIFY(KorBusinessContext::writeUserRecord(record));
    UiTest::reappear(screen);

    QVERIFY(tapRow(screen, 0));
    const bool gated = opened == "KorAccountSettingViewController";
    // When gated, the tap neither navigates nor touches the shared map until the alert is
    // dismissed, and only then does account settings open.
    if (gated) {
        QCOMPARE(m_world->visibleScreen(), screen);
        QCOMPARE(KorBusinessContext::sharedInstance().sendDictionaryData,
                 QVariantMap({{"orderId", "left by another screen"}}));
        QVERIFY(SignedInWorld::takeAlert("提示", "完善手机号（登录帐号）和密码才可以兑换哦！"));
    }
    // QTRY waits for the pushed screen, which appears only once the transition or the alert has
    // passed.
    QTRY_COMPARE(screenName(m_world->visibleScreen()), opened);
    // No alert may be left over, so in the ungated rows no alert is shown at all.
    QCOMPARE(SignedInWorld::alertTexts(), QStringList());
    // Checked once more after the alerts, so that a later push away from the expected screen would
    // fail here.
    QCOMPARE(screenName(m_world->visibleScreen()), opened);
    // The row deselects by itself.
    QTRY_VERIFY(!screen->myTableView()->indexPathForSelectedRow());
}

void TestCatalogues::handOver_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("className");
    QTest::newRow("Q coin") << 0 << 0 << "Q币1个"
                            << "(10万)"
                            << "KorExchangeQBViewController";
    // The last row of the six.
    QTest::newRow("QQ") << 1 << 5 << "超级QQ一个月"
                        << "(100万)"
                        << "KorExchangeQQBusiViewController";
    QTest::newRow("Alipay 10") << 2 << 0 << "支付宝充值10元"
                               << "(105万)"
                               << "KorExchangeAlipayViewController";
    // A card travels as the item it orders; its price text as shown.
    QTest::newRow("card 30") << 3 << 1 << "话费30元"
                             << "(295万)"
                             << "KorExchangeCallFeeViewController";
    // Row 5 carries the largest top-up and its price text.
    QTest::newRow("Tenpay 500") << 4 << 5 << "财付通充值500元"
                                << "(5000万)"
                                << "KorExchangeCFTViewController";
    QTest::newRow("mac pro") << 5 << 5 << "mac pro(15寸,2.3G)"
                             << "(180000万)"
                             << "KorExchangeAppleProViewController";
}

void TestCatalogues::handOver()
{
    QFETCH(int, tag);
    QFETCH(int, row);
    QFETCH(QString, item);
    QFETCH(QString, price);
    QFETCH(QString, className);

    KorExchangeCatalogueViewController *screen = open(tag);
    QVERIFY(screen);
    QVERIFY(tapRow(screen, row));
    // The detail screen is pushed with a transition, hence the wait.
    QTRY_COMPARE(screenName(m_world->visibleScreen()), QString("KorExchangeDetailViewController"));
    // Exactly three entries: what an earlier screen left is gone.
    const QVariantMap expected{{"QBCount", item}, {"lumbiValue", price}, {"viewControllerName", className}};
    QCOMPARE(KorBusinessContext::sharedInstance().sendDictionaryData, expected);
    // A successful hand-over raises no alert.
    QCOMPARE(SignedInWorld::alertTexts(), QStringList());
}

void TestCatalogues::backReturnsToTab()
{
    // A QPointer becomes null once the screen is deleted, which lets the test see that back really
    // released it.
    QPointer<KorExchangeCatalogueViewController> screen = open(3);
    QVERIFY(screen);
    QVERIFY(UiTest::tap(UiTest::find<QWidget>(screen->view(), "backButton")));
    QTRY_VERIFY(qobject_cast<KorExchangeMainViewController *>(m_world->visibleScreen()));
    // The popped catalogue has to be destroyed, not only hidden.
    QTRY_VERIFY(!screen);
    // Only the tab's root is left on its stack.
    QCOMPARE(m_world->tabStack(kExchangeTab)->viewControllers().size(), 1);
}

QTEST_MAIN(TestCatalogues)
#include "tst_catalogues.moc"
