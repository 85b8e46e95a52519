/*
 * Checks the order form (KorExchangeDetailViewController) that a catalogue pushes on the exchange
 * tab. It covers the form's fields, its local checks, the confirmation, the order request and how
 * the balance is booked, error and failed replies, and the sharing reward offered after success.
 * Each test first sets both balances with setBalance. It then fills the shared sendDictionaryData
 * and pushes the form with openForm, and order() types, taps and confirms. The sandboxed server's
 * order list, the sent requests and the stored user record are then compared with the expected
 * outcome. afterStart opens the exchange tab before each test, and afterEnd clears any ShareSdk
 * replaced during a test.
 */
#include "SignedInTest.h"
#include "UiTest.h"

#include "exchange/KorExchangeDetailViewController.h"
#include "net/HttpUtil.h"
#include "net/KeyedAction.h"
#include "platform/Alert.h"
#include "platform/Button.h"
#include "platform/NavigationController.h"
#include "platform/ScreenFactory.h"
#include "platform/Timer.h"
#include "platform/sdk/ShareSdk.h"
#include "protocol/ProtocolDefaults.h"
#include "store/AppConfig.h"
#include "store/KorBusinessContext.h"
#include "store/KorConfigDeviceInfo.h"
#include "ui/KorUITextField.h"
#include "ui/widgets/KorAlertView.h"

#include <QLabel>
#include <QtTest>

using Sandbox::ScriptedReply;

namespace {
constexpr int kExchangeTab = 1;
// Paths of the order request, the share reward claim and the re-login, as scripted in the sandbox
// and counted by sent().
const QString kOrder = QStringLiteral("withdraws");
const QString kShare = QStringLiteral("finish_user_task_sharewx");
const QString kLogin = QStringLiteral("users/ios/login");
const QString kQB = QStringLiteral("KorExchangeQBViewController");
const QString kQQBusi = QStringLiteral("KorExchangeQQBusiViewController");
const QString kAlipay = QStringLiteral("KorExchangeAlipayViewController");
const QString kCallFee = QStringLiteral("KorExchangeCallFeeViewController");
const QString kTenpay = QStringLiteral("KorExchangeCFTViewController");
// The alert text of the local balance check, shared by several tests.
const QString kShortMsg = QStringLiteral("您的可用Lumbi不够！");

// A share that the user gives up (any response code but 200).
class FailingShare : public ShareSdk
{
public:
    // Records what was shared and to which platforms, then completes at once with code 0 for the
    // first platform. This makes the form treat the share as given up without showing the platform
    // dialog.
    void post(const QStringList &platforms, const Content &content, Completion done) override
    {
        m_lastShared = content;
        m_lastTargets = platforms;
        done({0, platforms.value(0)});
    }
};
} // namespace

class TestOrderForm : public SignedInTest
{
    Q_OBJECT
protected:
    void afterStart() override { QVERIFY(m_world->showTab(kExchangeTab)); }
    void afterEnd() override { ShareSdk::setInstance(nullptr); }

private slots:
    void formOfType_data();
    void formOfType();
    void checks_data();
    void checks();
    void confirmation_data();
    void confirmation();
    void twoOrdersThenRefusedLocally();
    void orderErrorReply();
    void unparsableOrderReply();
    void tricklingOrderReplyFailsAtTheDeadline();
    void lostOrderReplySettledWithoutATap_data();
    void lostOrderReplySettledWithoutATap();
    void unparsableOrderReplyThenFailedReLogin_data();
    void unparsableOrderReplyThenFailedReLogin();
    void shareReward_data();
    void shareReward();

private:
    // Both balances, the server's and the stored record's, at `points`.
    void setBalance(qint64 points)
    {
        // The server balance is only raised, through a wall credit for the difference, when points
        // is above it. The stored record is always set to points.
        const qint64 server = m_world->serverAvailable();
        if (points > server)
            QVERIFY(m_world->sandbox().creditWall(m_world->user().id, 212, points - server));
        QJsonObject record = m_world->storedUser();
        record.insert("available_points_count", points);
        QVERIFY(KorBusinessContext::writeUserRecord(record));
    }
    // What a catalogue hands over, then the form pushed on the exchange tab.
    KorExchangeDetailViewController *openForm(const QString &catalogue, const QString &item,
                                              const QString &priceText = QStringLiteral("(100万)"))
    {
        // The form reads this dictionary when it is built, so it must be filled before the push.
        // priceText is only the catalogue's display text: the tests show the charge follows a
        // price per item.
        KorBusinessContext::sharedInstance().sendDictionaryData = {
            {"QBCount", item}, {"lumbiValue", priceText}, {"viewControllerName", catalogue}};
        m_world->tabStack(kExchangeTab)
            ->pushViewController(ScreenFactory::create("KorExchangeDetailViewController"), false);
        // Null if the pushed screen is not a KorExchangeDetailViewController, which the callers
        // check with QVERIFY.
        auto *form = qobject_cast<KorExchangeDetailViewController *>(m_world->visibleScreen());
        return form;
    }
    static KorUITextField *accountNO(KorExchangeDetailViewController *form)
    {
        return UiTest::find<KorUITextField>(form->view(), QStringLiteral("accountNO"));
    }
    static KorUITextField *accountNOAgain(KorExchangeDetailViewController *form)
    {
        return UiTest::find<KorUITextField>(form->view(), QStringLiteral("accountNOAgain"));
    }
    static Button *orderButton(KorExchangeDetailViewController *form)
    {
        return UiTest::find<Button>(form->view(), QStringLiteral("orderButton"));
    }
    // The success pop-up, over the whole window while it lasts.
    KorAlertView *successAlert() const
    {
        return UiTest::find<KorAlertView>(m_world->window(), QStringLiteral("KorAlertView"));
    }
    static void typeAccounts(KorExchangeDetailViewController *form, const QString &account, const QString &again)
    {
        // Both fields are cleared first, so any prefill or earlier text does not get mixed with
        // what is typed.
        accountNO(form)->clear();
        accountNOAgain(form)->clear();
        UiTest::type(accountNO(form), account);
        UiTest::type(accountNOAgain(form), again);
    }
    static QString shown(KorExchangeDetailViewController *form, const char *name)
    {
        auto *label = UiTest::find<QLabel>(form->view(), QString::fromLatin1(name));
        return label ? label->text() : QString();
    }
    // Types, taps "兑换" and answers the confirmation with "确定"; waits for the reply.
    bool order(KorExchangeDetailViewController *form, const QString &account)
    {
        // Both fields get the same account, so the mismatch check always passes here.
        typeAccounts(form, account, account);
        if (!UiTest::tap(orderButton(form)))
            return false;
        // takeAlert must find the confirmation with this exact text; if it does not, no order was
        // attempted and order() returns false.
        if (!SignedInWorld::takeAlert("兑换确认", "本次兑换账号为：" + account))
            return false;
        const qsizetype before = m_world->sent(kOrder).size();
        // Waits for a reply to a request beyond the ones counted before, so a reply to an earlier
        // order does not count.
        return m_world->answeredAfter(kOrder, before);
    }
};

void TestOrderForm::formOfType_data()
{
    QTest::addColumn<QString>("catalogue");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("fieldLabel");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("prefill");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    // prefill is what both fields show when the form opens. typed is what is then typed into the
    // first field, and kept is what it must hold afterwards. The price shown follows the item, not
    // the "(100万)" handed over by openForm. For the phone item, the non-digit is dropped and the
    // rest is cut to 11 digits: "13a9001234567" becomes "13900123456".
    QTest::newRow("Alipay: the charged price, letters typed")
        << kAlipay << "支付宝充值10元"
        << "直接充值10元到支付宝，请填写支付宝账号，一个工作日到账"
        << "支付宝账号:"
        << "(105万)"
        << ""
        << "ab@c.d"
        << "ab@c.d";
    QTest::newRow("Tenpay prefills the qq number") << kTenpay << "财付通充值10元"
                                                   << "直接充值10元到财付通，请填写财付通账号，一个工作日到账"
                                                   << "财付通账号:"
                                                   << "(100万)"
                                                   << "12345678"
                                                   << ""
                                                   << "12345678";
    QTest::newRow("phone credit: digits only, 11 at most") << kCallFee << "话费20元"
                                                           << "话费20元，兑换后帮您代充，请填写手机号，一个工作日到账"
                                                           << "请输入手机号:"
                                                           << "(200万)"
                                                           << ""
                                                           << "13a9001234567"
                                                           << "13900123456";
}

void TestOrderForm::formOfType()
{
    QFETCH(QString, catalogue);
    QFETCH(QString, item);
    QFETCH(QString, description);
    QFETCH(QString, fieldLabel);
    QFETCH(QString, price);
    QFETCH(QString, prefill);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    // The record gives a qq number and empty alipay and mobile values, so only the row with
    // kTenpay starts prefilled.
    QJsonObject record = m_world->storedUser();
    record.insert("qq", "12345678");
    record.insert("alipay", "");
    record.insert("mobile", "");
    QVERIFY(KorBusinessContext::writeUserRecord(record));
    auto *form = openForm(catalogue, item);
    QVERIFY(form);
    QCOMPARE(shown(form, "itemNameLabel"), item);
    QCOMPARE(shown(form, "descriptionLabel"), description);
    QCOMPARE(shown(form, "fieldLabel"), fieldLabel);
    QCOMPARE(shown(form, "priceLabel"), price);
    QCOMPARE(accountNO(form)->text(), prefill);
    QCOMPARE(accountNOAgain(form)->text(), prefill);
    if (!typed.isEmpty()) {
        UiTest::type(accountNO(form), typed);
        // Focus leaves the field so that any rewriting done when editing ends has a chance to run.
        // QTRY then waits for the result.
        accountNO(form)->clearFocus();
    }
    QTRY_COMPARE(accountNO(form)->text(), kept);
}

void TestOrderForm::checks_data()
{
    QTest::addColumn<QString>("catalogue");
    QTest::addColumn<QString>("item");
    QTest::addColumn<qint64>("balance");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("again");
    // The rows pin the order of the checks. Balance comes before the mismatch, and the mismatch
    // before the length: 99999 points with differing accounts reports the balance. Six characters
    // pass the length check and five fail it. For kAlipay, an 11-character value or an e-mail
    // passes, 10 characters without an e-mail fail the format check, and five fail the length
    // check first.
    QTest::addColumn<QString>("message"); // empty: every check passes and the confirmation shows
    const QString differ = "两次输入的账号不一致，请重新输入";
    const QString tooShort = "您输入的兑换账号布正确";
    const QString badAlipay = "您输入的支付宝账户格式不正确";
    // "Q币1个" costs 100000 points: the row whose balance equals the price passes.
    QTest::newRow("balance equal to the price") << kQB << "Q币1个" << qint64(100000) << "123456"
                                                << "123456"
                                                << "";
    QTest::newRow("one point short") << kQB << "Q币1个" << qint64(99999) << "123456"
                                     << "123456" << kShortMsg;
    QTest::newRow("short balance before a mismatch") << kQB << "Q币1个" << qint64(99999) << "123456"
                                                     << "1234567" << kShortMsg;
    QTest::newRow("mismatch before the length") << kQB << "Q币1个" << qint64(100000) << "123456"
                                                << "1234567" << differ;
    QTest::newRow("five digits") << kQB << "Q币1个" << qint64(100000) << "12345"
                                 << "12345" << tooShort;
    QTest::newRow("empty") << kQB << "Q币1个" << qint64(100000) << ""
                           << "" << tooShort;
    // The charge for this item is 1050000 points, the "(105万)" that the form shows.
    QTest::newRow("Alipay charged price, one point short")
        << kAlipay << "支付宝充值10元" << qint64(1049999) << "ab@x.com"
        << "ab@x.com" << kShortMsg;
    QTest::newRow("Alipay, 11 letters") << kAlipay << "支付宝充值10元" << qint64(1050000) << "abcdefghijk"
                                        << "abcdefghijk"
                                        << "";
    QTest::newRow("Alipay, e-mail") << kAlipay << "支付宝充值10元" << qint64(1050000) << "a+b@x.com"
                                    << "a+b@x.com"
                                    << "";
    QTest::newRow("Alipay, 10 characters, no e-mail") << kAlipay << "支付宝充值10元" << qint64(1050000) << "abcdefghij"
                                                      << "abcdefghij" << badAlipay;
    QTest::newRow("Alipay, five characters") << kAlipay << "支付宝充值10元" << qint64(1050000) << "a@b.c"
                                             << "a@b.c" << tooShort;
    QTest::newRow("Tenpay has no Alipay check") << kTenpay << "财付通充值10元" << qint64(1000000) << "abcdefghij"
                                                << "abcdefghij"
                                                << "";
}

void TestOrderForm::checks()
{
    QFETCH(QString, catalogue);
    QFETCH(QString, item);
    QFETCH(qint64, balance);
    QFETCH(QString, account);
    QFETCH(QString, again);
    QFETCH(QString, message);
    setBalance(balance);
    auto *form = openForm(catalogue, item);
    QVERIFY(form);
    typeAccounts(form, account, again);
    QVERIFY(UiTest::tap(orderButton(form)));
    // When every check passes, button 1 (取消) is pressed, so even that path must send no order.
    if (message.isEmpty()) {
        QCOMPARE(SignedInWorld::alertTexts(), QStringList({"兑换确认 | 本次兑换账号为：" + account}));
        QCOMPARE(Alert::topAlert()->buttons(), QStringList({"确定", "取消"}));
        Alert::topAlert()->press(1);
    } else {
        QCOMPARE(SignedInWorld::alertTexts(), QStringList({"提示 | " + message}));
        QCOMPARE(Alert::topAlert()->buttons(), QStringList({"确定"}));
        Alert::topAlert()->press(0);
        // The fields stay as typed.
        QCOMPARE(accountNO(form)->text(), account);
        QCOMPARE(accountNOAgain(form)->text(), again);
    }
    QTRY_COMPARE(HttpUtil::inFlightCount(), 0);
    // No case in the table sends an order: the checks run only on the device.
    QCOMPARE(m_world->sent(kOrder).size(), 0);
}

void TestOrderForm::confirmation_data()
{
    QTest::addColumn<int>("button");
    QTest::newRow("确定") << 0;
    QTest::newRow("取消") << 1;
}

void TestOrderForm::confirmation()
{
    QFETCH(int, button);
    setBalance(1050000);
    auto *form = openForm(kAlipay, "支付宝充值10元");
    QVERIFY(form);
    typeAccounts(form, "a+b@x.com", "a+b@x.com");
    QVERIFY(UiTest::tap(orderButton(form)));
    QVERIFY(Alert::topAlert());
    Alert::topAlert()->press(button);
    QTRY_COMPARE(HttpUtil::inFlightCount(), 0);
    if (button == 1) {
        QCOMPARE(m_world->sent(kOrder).size(), 0);
        // Cancelling books nothing and shows no success pop-up.
        QCOMPARE(m_world->storedAvailable(), 1050000);
        QVERIFY(!successAlert());
        return;
    }
    QCOMPARE(m_world->sent(kOrder).size(), 1);
    const auto sent = m_world->sent(kOrder).first();
    // The order carries exactly these three parameters, in this order, with the device id and the
    // typed account.
    QCOMPARE(sent.paramNames(), QStringList({"withdraw[imei]", "withdraw[account]", "withdraw[withdraw_type]"}));
    QCOMPARE(sent.param("withdraw[imei]").value_or(QString()), KorConfigDeviceInfo::getDeviceID());
    QCOMPARE(sent.param("withdraw[account]").value_or(QString()), "a+b@x.com");
    QCOMPARE(sent.param("withdraw[withdraw_type]").value_or(QString()), "41");
    const auto orders = m_world->sandbox().server().ordersOf(m_world->user().id);
    QCOMPARE(orders.size(), 1);
    QCOMPARE(orders.first().account, "a+b@x.com");
    // Charged and booked at the table's price, not the catalogue's "(100万)".
    QCOMPARE(m_world->storedAvailable(), 0);
    QCOMPARE(m_world->serverAvailable(), 0);
    QCOMPARE(m_world->storedNumber("exchanged_points_count"), 1050000);
    QVERIFY(successAlert());
    // The success pop-up has a single share button, an icon, and the app's root controller as
    // owner. The form stays the visible screen under it.
    QCOMPARE(successAlert()->alertContentLabel()->text(), "兑换成功!分享到微信朋友圈还有机会获得1万Lumbi");
    QCOMPARE(successAlert()->rightBtn()->currentTitle(), "立刻分享");
    QVERIFY(!successAlert()->leftBtn());
    QVERIFY(successAlert()->iconView());
    QCOMPARE(successAlert()->appUIViewController(), KorAlertView::appRootViewController());
    QCOMPARE(m_world->visibleScreen(), static_cast<ViewController *>(form));
}

void TestOrderForm::twoOrdersThenRefusedLocally()
{
    // 2500000 points covers two orders of 1000000 for this item, leaving 500000.
    setBalance(2500000);
    const qint64 points = m_world->storedNumber("points_count");
    const qint64 exchanged = m_world->storedNumber("exchanged_count");
    const qint64 exchangedPoints = m_world->storedNumber("exchanged_points_count");
    auto *form = openForm(kQQBusi, "QQ会员一个月");
    QVERIFY(form);
    for (int n = 1; n <= 2; ++n) {
        QVERIFY(order(form, "123456"));
        // The close button is tapped only once the pop-up is visible; QTRY_VERIFY below waits
        // until it is gone before the next order.
        QTRY_VERIFY(successAlert() && successAlert()->isVisible()); // after its entrance
        QCOMPARE(m_world->storedAvailable(), 2500000 - n * 1000000);
        QVERIFY(UiTest::tap(successAlert()->closeBtn()));
        QTRY_VERIFY(!successAlert());
    }
    QCOMPARE(m_world->sent(kOrder).size(), 2);
    QCOMPARE(m_world->storedNumber("exchanged_count"), exchanged + 2);
    QCOMPARE(m_world->storedNumber("exchanged_points_count"), exchangedPoints + 2000000);
    // An order lowers the available points and raises the exchanged counts, but leaves the
    // points_count total as it was.
    QCOMPARE(m_world->storedNumber("points_count"), points);
    // After the bookings the stored value reads back as the string "500000".
    QCOMPARE(m_world->storedUser().value("available_points_count").toString(), "500000");
    QCOMPARE(m_world->serverAvailable(), 500000);
    // The third is refused here, against what the two left.
    QVERIFY(UiTest::tap(orderButton(form)));
    QVERIFY(SignedInWorld::takeAlert("提示", kShortMsg));
    QCOMPARE(SignedInWorld::alertTexts(), QStringList());
    QCOMPARE(m_world->sent(kOrder).size(), 2);
}

void TestOrderForm::orderErrorReply()
{
    setBalance(1000000);
    // session_error is shown as a fixed sign-in message, while other error text is shown as sent.
    // Neither books anything nor starts a re-login.
    m_world->sandbox().script(kOrder, ScriptedReply::json(R"({"error":"session_error"})"));
    auto *form = openForm(kQQBusi, "QQ会员一个月");
    QVERIFY(form);
    QVERIFY(order(form, "123456"));
    QVERIFY(SignedInWorld::takeAlert("提示", "身份验证失败，请退出重新登录"));
    m_world->sandbox().script(kOrder, ScriptedReply::json(R"({"error":"兑换的奖品不存在"})"));
    QVERIFY(order(form, "123456"));
    QVERIFY(SignedInWorld::takeAlert("提示", "兑换的奖品不存在"));
    QCOMPARE(m_world->storedAvailable(), 1000000);
    QCOMPARE(m_world->sent(kLogin).size(), 0);
    QVERIFY(!successAlert());
}

void TestOrderForm::unparsableOrderReply()
{
    setBalance(1000000);
    QJsonObject record = m_world->storedUser();
    // A qq value the test can tell apart from the typed "123456".
    record.insert("qq", "7654321");
    QVERIFY(KorBusinessContext::writeUserRecord(record));
    m_world->sandbox().script(kOrder, ScriptedReply::raw("<html>busy</html>"));
    auto *form = openForm(kQQBusi, "QQ会员一个月");
    QVERIFY(form);
    QVERIFY(order(form, "123456"));
    // A reply that is not JSON starts one re-login instead of an alert.
    QTRY_COMPARE(m_world->sent(kLogin).size(), 1);
    QTRY_COMPARE(HttpUtil::inFlightCount(), 0);
    QCOMPARE(m_world->sent(kOrder).size(), 1);
    QCOMPARE(SignedInWorld::alertTexts(), QStringList());
    QVERIFY(!successAlert());
    QCOMPARE(m_world->storedAvailable(), 1000000);
    QCOMPARE(m_world->storedNumber("exchanged_count"), 0);
    // The form is built again from the new record: the typed account gives way to it.
    QCOMPARE(m_world->visibleScreen(), static_cast<ViewController *>(form));
    // After the re-login the account field shows the qq value of the record that the login stored.
    QCOMPARE(accountNO(form)->text(), m_world->storedUser().value("qq").toString());
}

// A reply whose bytes keep coming, too slowly to ever complete, ends at the request's deadline
// as a time-out: the network alert, nothing booked; the next try goes through.
void TestOrderForm::tricklingOrderReplyFailsAtTheDeadline()
{
    setBalance(1000000);
    // A 400 ms deadline: the slow body cannot arrive in full before it.
    AppConfig::instance().requestTimeoutMs = 400;
    m_world->sandbox().script(kOrder, ScriptedReply::json("{" + QByteArray(1000, ' ') + "}").withTrickle(1, 200));
    auto *form = openForm(kQQBusi, "QQ会员一个月");
    QVERIFY(form);
    QVERIFY(order(form, "123456"));
    QVERIFY(SignedInWorld::takeAlert("请求失败", "网络连接失败"));
    QVERIFY(!successAlert());
    QCOMPARE(m_world->storedAvailable(), 1000000);
    QCOMPARE(m_world->sent(kOrder).size(), 1);
    // The second order runs against the same form and books the full charge.
    QVERIFY(order(form, "123456"));
    QTRY_VERIFY(successAlert());
    QCOMPARE(m_world->storedAvailable(), 0);
    QCOMPARE(m_world->serverAvailable(), 0);
}

void TestOrderForm::lostOrderReplySettledWithoutATap_data()
{
    QTest::addColumn<bool>("tapsAgain");
    QTest::newRow("asked again by itself") << false;
    QTest::newRow("the user taps again first") << true;
}

// The server placed the order and the connection dropped before its reply: after the network
// alert the order's outcome is asked for again under its key, by the form's model or by the
// user's next tap, and the success pop-up follows, booked once.
void TestOrderForm::lostOrderReplySettledWithoutATap()
{
    QFETCH(bool, tapsAgain);
    // With manual timers, the form's own retry runs only when Timer::advance is called. This keeps
    // the two rows apart.
    Timer::setManual(true);
    setBalance(2000000);
    // The server keeps each order it receives but the reply is lost; always() applies this to
    // every request until the scripts are cleared.
    m_world->sandbox().script(kOrder, ScriptedReply::lostAfterEndpointRuns().always());
    auto *form = openForm(kQQBusi, "QQ会员一个月");
    QVERIFY(form);
    QVERIFY(order(form, "123456"));
    QVERIFY(SignedInWorld::takeAlert("请求失败", "网络连接失败"));
    // Clearing the scripts lets the next request, retried or tapped, get a normal reply.
    m_world->sandbox().clearScripts();
    QVERIFY(!successAlert());
    QCOMPARE(m_world->storedAvailable(), 2000000);
    // The order exists on the server while the device has booked nothing yet.
    QCOMPARE(m_world->sandbox().server().ordersOf(m_world->user().id).size(), 1);

    if (tapsAgain)
        QVERIFY(order(form, "123456"));
    else
        Timer::advance(KeyedAction::kFirstRetryMs);
    QTRY_VERIFY(successAlert() && successAlert()->isVisible());
    QTRY_COMPARE(HttpUtil::inFlightCount(), 0);
    QCOMPARE(SignedInWorld::alertTexts(), QStringList());
    // However the retry happened, the server holds one order and the 1000000 charge is booked once
    // on both sides.
    QCOMPARE(m_world->sandbox().server().ordersOf(m_world->user().id).size(), 1);
    QCOMPARE(m_world->serverAvailable(), 1000000);
    QCOMPARE(m_world->storedAvailable(), 1000000);
    QCOMPARE(m_world->storedNumber("exchanged_count"), 1);
    const auto sent = m_world->sent(kOrder);
    // Every order request carried the same idempotency key header as the first.
    for (const auto &request : sent)
        QCOMPARE(request.header(Protocol::kIdempotencyKeyHeader), sent.first().header(Protocol::kIdempotencyKeyHeader));
}

void TestOrderForm::unparsableOrderReplyThenFailedReLogin_data()
{
    // Three login replies that give no usable record.
    QTest::addColumn<ScriptedReply>("login");
    QTest::newRow("login reply not JSON") << ScriptedReply::raw("<html>busy</html>");
    QTest::newRow("empty login reply") << ScriptedReply::raw({});
    QTest::newRow("login reply without a record") << ScriptedReply::json("[]");
}

// The user cannot tell whether the order went through: told to sign in again, not left with
// a form that seems to have ignored the tap.
void TestOrderForm::unparsableOrderReplyThenFailedReLogin()
{
    QFETCH(ScriptedReply, login);
    setBalance(1000000);
    m_world->sandbox().script(kOrder, ScriptedReply::raw("<html>busy</html>"));
    m_world->sandbox().script(kLogin, login);
    auto *form = openForm(kQQBusi, "QQ会员一个月");
    QVERIFY(form);
    QVERIFY(order(form, "123456"));
    QTRY_COMPARE(m_world->sent(kLogin).size(), 1);
    // The failed re-login ends with the sign-in alert.
    QTRY_COMPARE(SignedInWorld::alertTexts(), QStringList({"提示 | 身份验证失败，请退出重新登录"}));
    QCOMPARE(m_world->sent(kOrder).size(), 1);
    QVERIFY(!successAlert());
    // The order is not sent again and nothing is booked.
    QCOMPARE(m_world->storedAvailable(), 1000000);
}

void TestOrderForm::shareReward_data()
{
    QTest::addColumn<QString>("button"); // tapped in the WeChat moments dialog
    QTest::addColumn<bool>("shared");    // false: the platform answers the post with another code
    QTest::addColumn<QByteArray>("reply");
    // granted is the number of points the claim must add, or -1 when nothing may be booked. alerts
    // is the full list of alerts left at the end.
    QTest::addColumn<qint64>("granted"); // -1: nothing booked
    QTest::addColumn<QStringList>("alerts");
    QTest::newRow("10000 points") << "发送" << true << QByteArray(R"({"point":10000})") << qint64(10000)
                                  << QStringList({"提示 | 分享微信朋友圈，获得10000Lumbi"});
    // A reward of 0 books 0 and counts the task, without an alert; a negative or missing one
    // books nothing, not even the task.
    QTest::newRow("0 points") << "发送" << true << QByteArray(R"({"point":0})") << qint64(0) << QStringList();
    QTest::newRow("negative points") << "发送" << true << QByteArray(R"({"point":-100000})") << qint64(-1)
                                     << QStringList();
    QTest::newRow("no point") << "发送" << true << QByteArray(R"({"title":"x"})") << qint64(-1) << QStringList();
    QTest::newRow("refused") << "发送" << true << QByteArray(R"({"error":"这次兑换的分享奖励已经领过了"})")
                             << qint64(-1) << QStringList({"提示 | 这次兑换的分享奖励已经领过了"});
    QTest::newRow("unparsable") << "发送" << true << QByteArray("oops") << qint64(-1) << QStringList();
    QTest::newRow("share cancelled") << "取消" << true << QByteArray() << qint64(-1) << QStringList();
    // The only row that replaces ShareSdk: FailingShare completes without the dialog, so button is
    // empty and no claim may be sent.
    QTest::newRow("share given up") << QString() << false << QByteArray() << qint64(-1) << QStringList();
}

void TestOrderForm::shareReward()
{
    QFETCH(QString, button);
    QFETCH(bool, shared);
    QFETCH(QByteArray, reply);
    QFETCH(qint64, granted);
    QFETCH(QStringList, alerts);
    if (!shared)
        ShareSdk::setInstance(std::make_unique<FailingShare>());
    setBalance(1000000);
    // Sent with a JSON content type, so that the non-JSON bodies are handled by the parser and not
    // by the header.
    m_world->sandbox().script(kShare, ScriptedReply::raw(reply).withHeader("Content-Type", "application/json"));
    auto *form = openForm(kQB, "Q币10个");
    QVERIFY(form);
    QVERIFY(order(form, "123456"));
    QTRY_VERIFY(successAlert() && successAlert()->isVisible()); // after its entrance
    // Taken after the order is booked, so that only the share reward counts toward the expected
    // balance and counts.
    const qint64 available = m_world->storedAvailable();
    const qint64 tasks = m_world->storedNumber("tasks_count");
    const qint64 points = m_world->storedNumber("points_count");
    QVERIFY(UiTest::tap(successAlert()->rightBtn()));
    if (!button.isEmpty()) {
        // The platform's own dialog: nothing is claimed before the user sends.
        QTRY_COMPARE(SignedInWorld::alertTexts(),
                     QStringList({"分享到 微信朋友圈 | 有手机就可以免费赚钱，我已经赚了20多元，还不试试？！"}));
        QVERIFY(m_world->sent(kShare).isEmpty());
        // Sending marks the share as done; cancelling leaves shared false, so no claim is
        // expected.
        QVERIFY(UiTest::tapButton(Alert::topAlert(), button));
        shared = button == "发送";
    }
    QTRY_VERIFY(!successAlert());
    QCOMPARE(ShareSdk::instance().lastTargets(), QStringList({"wxtimeline"}));
    QCOMPARE(ShareSdk::instance().lastShared().text, "有手机就可以免费赚钱，我已经赚了20多元，还不试试？！");
    QCOMPARE(ShareSdk::instance().lastShared().image, "shareimage.png");
    QCOMPARE(ShareSdk::instance().contents().value("wxtimeline").title, "向你推荐Lumeno钱软件");
    // The shared link ends with the user id written in base 32, followed by "z".
    QVERIFY(ShareSdk::instance().weChat().url.endsWith(QString::number(m_world->user().id.toLongLong(), 32) + "z"));
    QTRY_COMPARE(HttpUtil::inFlightCount(), 0);
    QCOMPARE(m_world->sent(kShare).size(), shared ? 1 : 0);
    if (shared) {
        const auto sent = m_world->sent(kShare).first();
        // The claim carries exactly these five parameters, for task 597 and with a 96-character
        // token.
        QCOMPARE(sent.paramNames(), QStringList({"phone_model", "imsi", "imei", "taskId", "token"}));
        QCOMPARE(sent.param("phone_model").value_or(QString()), "ios");
        QCOMPARE(sent.param("taskId").value_or(QString()), "597");
        QCOMPARE(sent.param("imei").value_or(QString()), KorConfigDeviceInfo::getDeviceID());
        QCOMPARE(sent.param("token").value_or(QString()).size(), 96);
    }
    QCOMPARE(SignedInWorld::alertTexts(), alerts);
    // qMax turns -1 into 0. A reward of 0 still adds the task, while -1 adds neither points nor
    // task.
    QCOMPARE(m_world->storedAvailable(), available + qMax<qint64>(granted, 0));
    QCOMPARE(m_world->storedNumber("tasks_count"), tasks + (granted >= 0 ? 1 : 0));
    QCOMPARE(m_world->storedNumber("points_count"), points + qMax<qint64>(granted, 0));
}

QTEST_MAIN(TestOrderForm)
#include "tst_orderform.moc"
