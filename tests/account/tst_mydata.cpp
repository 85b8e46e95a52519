/*
 * Drives the my-data page of the mine tab against a sandboxed server. Each test writes a user
 * record to disk, opens the page through the arrow button in the tab's header, and reads its
 * labels by object name. A refresh tap sends users/refresh. The scripted reply then decides one of
 * three outcomes: the stored file is replaced, it stays byte for byte, or the page makes one
 * re-login through the member or visitor login endpoint. Afterwards each test checks the sandbox's
 * recorded requests, the user file's bytes and the alert texts; m_world, inherited from
 * SignedInTest, reaches all of these.
 */
#include "DiskWriter.h"
#include "InFlight.h"
#include "LoginReplyRows.h"
#include "SignedInTest.h"
#include "UiTest.h"

#include "account/KorMineHomePageViewController.h"
#include "account/KorMineMainViewController.h"
#include "account/KorMyDataViewController.h"
#include "net/HttpUtil.h"
#include "platform/Images.h"
#include "platform/NavigationController.h"
#include "platform/ScrollView.h"
#include "store/KorBusinessContext.h"
#include "ui/AlertUtil.h"

#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QtTest>

using Sandbox::ScriptedReply;

namespace {
// Tab index passed to both showTab and tabStack, so the page is opened from, and found on, the
// same tab.
constexpr int kMineTab = 3;
const QString kRefresh = QStringLiteral("users/refresh");
const QString kLogin = QStringLiteral("users/ios/login");
const QString kVisitorLogin = QStringLiteral("users/ios/visitorLogin");
// Alert text as SignedInWorld::alertTexts() reports it, title and message joined by " | ".
const QString kSessionFailed = QStringLiteral("提示 | 身份验证失败，请退出重新登录");
// Object names of the page's ten value cells, in the order every expected list in grid_data and
// the mid(0, 4) slices use.
const char *const kValueNames[] = {
    "firstStr",       "secondStr",      "thirdStr",  "missionCountStr", "exchangeCountStr",
    "inviteCountStr", "spreadCountStr", "userIDStr", "qqStr",           "aipayStr"};

// Raw bytes of the stored user file; tests compare it before and after a refresh to prove the file
// was not rewritten at all.
QByteArray userFile() { return onDisk(KorBusinessContext::userFilePath()); }
} // namespace

class TestMyData : public SignedInTest
{
    Q_OBJECT
private slots:
    void grid_data();
    void grid();
    void redrawnFromTheStoredRecord();
    void refreshReplacesTheRecordWhole();
    void refreshReplyWithoutARecord_data();
    void refreshReplyWithoutARecord();
    void refreshErrorReply();
    void sessionErrorLogsInAgain_data();
    void sessionErrorLogsInAgain();
    void reLoginRefused();
    void reLoginOncePerAppearance();
    void screenshot();

private:
    // Stores the record (with the user's id unless it names its own) and opens my data from
    // the mine tab's header.
    KorMyDataViewController *openWith(QJsonObject record)
    {
        // A record without "id" gets the signed-in user's id, so tests can write only the fields
        // they care about.
        if (!record.contains("id"))
            record.insert("id", m_world->user().id);
        // A failed write returns nullptr, which the callers' QVERIFY(page) turns into a test
        // failure.
        if (!KorBusinessContext::writeUserRecord(record))
            return nullptr;
        // Opens the page from the mine tab and returns its controller, or nullptr if any link in
        // the chain is missing. The chain is: the header's arrowButton is tapped, the tab stack's
        // top becomes a KorMineMainViewController, its first child is a NavigationController, and
        // that navigation controller's root is the my-data controller.
        return open();
    }
    KorMyDataViewController *open()
    {
        auto *tab = m_world->showTab<KorMineHomePageViewController>(kMineTab);
        if (!tab || !UiTest::tap(UiTest::find(tab->view(), "arrowButton")))
            return nullptr;
        auto *records = qobject_cast<KorMineMainViewController *>(m_world->tabStack(kMineTab)->topViewController());
        if (!records)
            return nullptr;
        auto *page = qobject_cast<NavigationController *>(records->viewControllers().value(0));
        return page ? qobject_cast<KorMyDataViewController *>(page->rootViewController()) : nullptr;
    }
    static QString text(KorMyDataViewController *page, const char *name)
    {
        // Exactly one widget with the name must exist. Otherwise the result is a marker such as
        // "<firstStr x 2>" or "<qqStr x 0>", so a duplicate or missing label fails the comparison
        // with a readable value instead of crashing.
        const auto found = UiTest::findAll(page->view(), QString::fromLatin1(name));
        if (found.size() != 1)
            return QStringLiteral("<%1 x %2>").arg(QLatin1String(name)).arg(found.size());
        auto *label = qobject_cast<QLabel *>(found.first());
        // A widget of that name that is not a QLabel reads as an empty string.
        return label ? label->text() : QString();
    }
    static QStringList values(KorMyDataViewController *page)
    {
        QStringList out;
        // Reads each cell through text(), so a duplicated or missing cell shows up as its marker
        // inside the list.
        for (const char *name : kValueNames)
            out << text(page, name);
        return out;
    }
    // Taps the refresh button and waits until its reply and whatever followed are handled.
    bool refresh(KorMyDataViewController *page)
    {
        if (!UiTest::tap(UiTest::find(page->view(), "refreshBtn")))
            return false;
        // Returns whether the wait ended with nothing in flight, which covers a re-login started
        // by the refresh reply.
        return Wait::untilNoneInFlight();
    }
};

// Each row gives a stored record as JSON, the expected total label and the ten cells in
// kValueNames order. Large counts are shown in units of ten thousand with one decimal: 123456
// becomes "12.3万" and 100000 becomes "10.0万". The referral cell adds the valid count in brackets,
// so referer_count 4 with spread_valid 2 gives "4次(2)".
void TestMyData::grid_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("numbers") << QByteArray(R"({"points_count":123456,"exchanged_points_count":23456,
        "available_points_count":100000,"tasks_count":5,"exchanged_count":2,"referer_count":4,"spread_valid":2,
        "spread_count":300,"mobile":"13800000001","qq":12345678,"alipay":"a@b.cn"})")
                             << "总赚Lumbi:123456"
                             << QStringList{"12.3万", "2.3万", "10.0万",      "5次",      "2次",
                                            "4次(2)", "300",   "13800000001", "12345678", "a@b.cn"};
    // Counts stored as text strings: "5300.000000" gives "0.5万" and a total of 5300, while "0"
    // gives "0万" without the decimal.
    QTest::newRow("numbers as text, as local bookings leave them")
        << QByteArray(R"({"points_count":"5300.000000","exchanged_points_count":"0",
        "available_points_count":"5300.000000","tasks_count":"7","exchanged_count":"0","referer_count":"0",
        "spread_valid":"0","spread_count":"0","mobile":"","qq":"","alipay":""})")
        << "总赚Lumbi:5300" << QStringList{"0.5万", "0万", "0.5万", "7次", "0次", "0次(0)", "0", "", "", ""};
    // With only referer_count present, the referral cell is "3次" with no bracket; the three point
    // cells still read "0.0万" and the total reads 0.
    QTest::newRow("missing fields leave their cells empty")
        << QByteArray(R"({"referer_count":3,"qq":null})") << "总赚Lumbi:0"
        << QStringList{"0.0万", "0.0万", "0.0万", "", "", "3次", "", "", "", ""};
}

void TestMyData::grid()
{
    QFETCH(QByteArray, record);
    QFETCH(QString, total);
    QFETCH(QStringList, shown);
    auto *page = openWith(QJsonDocument::fromJson(record).object());
    QVERIFY(page);
    QCOMPARE(text(page, "allLumbiLabel"), total);
    QCOMPARE(values(page), shown);
    QStringList captions;
    // Captions run from caption1 to caption11 with caption4 skipped, giving the ten captions
    // compared below.
    for (int row = 1; row <= 11; ++row)
        if (row != 4)
            captions << text(page, qPrintable(QStringLiteral("caption%1").arg(row)));
    QCOMPARE(captions, QStringList({"任务总赚Lumbi", "-已兑换Lumbi", "＝可兑换Lumbi", "任务次数", "兑换次数",
                                    "邀请人数", "已获分成", "用户账号", "QQ", "支付宝账号"}));
    QCOMPARE(text(page, "detailsLabel"), "各项详细记录");
    // Opening the page sends no request; everything shown comes from the stored record.
    QCOMPARE(m_world->sandbox().requests().size(), 0);
}

void TestMyData::redrawnFromTheStoredRecord()
{
    auto *page = openWith({{"points_count", 10000}, {"tasks_count", 1}});
    QVERIFY(page);
    QCOMPARE(values(page).mid(0, 4), QStringList({"1.0万", "0.0万", "0.0万", "1次"}));
    // Another screen rewrites the file; the next showing reads it, and no old cell is left.
    QVERIFY(KorBusinessContext::writeUserRecord({{"id", m_world->user().id}, {"points_count", 20000}}));
    UiTest::reappear(page);
    QCOMPARE(text(page, "allLumbiLabel"), "总赚Lumbi:20000");
    QCOMPARE(values(page).mid(0, 4), QStringList({"2.0万", "0.0万", "0.0万", ""}));
    // Showing the page again must not add a second refresh button.
    QCOMPARE(UiTest::findAll(page->view(), "refreshBtn").size(), 1);
}

void TestMyData::refreshReplacesTheRecordWhole()
{
    // The stored copy is behind the server's and holds a field the server does not send.
    auto *page = openWith({{"mobile", SignedInWorld::kMobile}, {"points_count", 1}, {"nickname_local", "x"}});
    QVERIFY(page);
    // The progress alert must already be up right after the tap, before the reply is handled.
    QVERIFY(UiTest::tap(UiTest::find(page->view(), "refreshBtn")));
    QVERIFY(AlertUtil::sharedInstance().isShowing());
    QCOMPARE(AlertUtil::sharedInstance().labelText(), "正在刷新信息");
    QTRY_COMPARE(HttpUtil::inFlightCount(), 0);
    const auto sent = m_world->sent(kRefresh);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0].method, "GET");
    // The refresh is a bare GET; the server knows the user only from the session.
    QVERIFY(sent[0].paramNames().isEmpty());
    QVERIFY(!sent[0].sessionId.isEmpty()); // the session cookie went with it
    // The server's record, as its login gives it.
    const QJsonObject server = m_world->sandbox().server().user(m_world->user().id)->toRecord();
    // Equality with the server's record proves the whole record was replaced: the local-only
    // "nickname_local" field and the stale points_count are both gone, and the in-memory copy
    // matches the file.
    QCOMPARE(m_world->storedUser(), server);
    QCOMPARE(KorBusinessContext::sharedInstance().userDic, server);
    QCOMPARE(text(page, "userIDStr"), SignedInWorld::kMobile);
    QCOMPARE(text(page, "allLumbiLabel"), "总赚Lumbi:" + QString::number(server.value("points_count").toInteger()));
    QCOMPARE(SignedInWorld::alertTexts(), QStringList());
}

void TestMyData::refreshReplyWithoutARecord_data()
{
    QTest::addColumn<QByteArray>("body");
    // Each reply that a login can give without a user record, plus a body that is not JSON at all.
    for (const LoginReplyRow &row : recordlessLoginReplies())
        QTest::newRow(row.name) << row.reply;
    QTest::newRow("not JSON") << QByteArray("<html>busy</html>");
}

void TestMyData::refreshReplyWithoutARecord()
{
    QFETCH(QByteArray, body);
    auto *page = openWith({{"points_count", 40000}, {"qq", "5"}});
    QVERIFY(page);
    // Captured after openWith so that the only later write could come from the refresh.
    const QByteArray before = userFile();
    m_world->sandbox().script(kRefresh, ScriptedReply::raw(body));
    QVERIFY(refresh(page));
    QCOMPARE(m_world->sent(kRefresh).size(), 1);
    // No record in the reply: the file is left byte for byte, the cells keep their old values, no
    // alert shows and no re-login is attempted.
    QCOMPARE(userFile(), before);
    QCOMPARE(text(page, "firstStr"), "4.0万");
    QCOMPARE(text(page, "qqStr"), "5");
    QCOMPARE(SignedInWorld::alertTexts(), QStringList());
    QCOMPARE(m_world->sent(kLogin).size() + m_world->sent(kVisitorLogin).size(), 0);
}

void TestMyData::refreshErrorReply()
{
    auto *page = openWith({{"points_count", 40000}});
    QVERIFY(page);
    const QByteArray before = userFile();
    // An object with an "error" other than session_error: the error text is shown in an alert
    // titled 提示, the file stays as it was and no login is sent.
    m_world->sandbox().script(kRefresh, ScriptedReply::json(R"({"error":"服务器忙"})"));
    QVERIFY(refresh(page));
    QVERIFY(SignedInWorld::takeAlert("提示", "服务器忙"));
    QCOMPARE(userFile(), before);
    QCOMPARE(m_world->sent(kLogin).size(), 0);
}

void TestMyData::sessionErrorLogsInAgain_data()
{
    QTest::addColumn<bool>("visitor");
    QTest::addColumn<QByteArray>("refreshReply");
    QTest::newRow("member") << false << QByteArray(R"({"error":"session_error"})");
    QTest::newRow("visitor") << true << QByteArray(R"({"error":"session_error"})");
    // session_error found as plain text inside a body that is not JSON still starts the re-login.
    QTest::newRow("member, the text inside another reply") << false << QByteArray("session_error: expired");
}

void TestMyData::sessionErrorLogsInAgain()
{
    QFETCH(bool, visitor);
    QFETCH(QByteArray, refreshReply);
    // A visitor's record has an empty mobile and password; a member's carries both, and they are
    // what the re-login sends.
    QJsonObject stored{
        {"points_count", 1}, {"mobile", visitor ? "" : SignedInWorld::kMobile}, {"password", visitor ? "" : "ABCDEF"}};
    auto *page = openWith(stored);
    QVERIFY(page);
    // The page chooses the login endpoint by whether the record has a mobile: the member endpoint
    // sends the stored mobile and password, the visitor endpoint sends device fields.
    const QString endpoint = visitor ? kVisitorLogin : kLogin;
    const QByteArray login = R"({"id":"4242","points_count":990000,"tasks_count":9,"mobile":"13911112222"})";
    m_world->sandbox().script(kRefresh, ScriptedReply::json(refreshReply));
    m_world->sandbox().script(endpoint, ScriptedReply::json(login));
    QVERIFY(refresh(page));
    const auto sent = m_world->sent(endpoint);
    QCOMPARE(sent.size(), 1);
    if (visitor) {
        QCOMPARE(sent[0].method, "POST");
        QCOMPARE(sent[0].paramNames().value(0), "users[phoneModel]");
        QCOMPARE(m_world->sent(kLogin).size(), 0);
    } else {
        QCOMPARE(sent[0].paramNames(), QStringList({"users[mobile]", "users[password]", "token"}));
        QCOMPARE(sent[0].param("users[mobile]"), std::optional<QString>(SignedInWorld::kMobile));
        QCOMPARE(sent[0].param("users[password]"), std::optional<QString>("ABCDEF"));
        QCOMPARE(m_world->sent(kVisitorLogin).size(), 0);
    }
    // The re-login goes without the old session cookie.
    QVERIFY(!sent[0].hasHeader("Cookie"));
    // The new login reply is the record and the page shows it; the refresh is not repeated.
    QCOMPARE(m_world->storedUser(), QJsonDocument::fromJson(login).object());
    QCOMPARE(text(page, "allLumbiLabel"), "总赚Lumbi:990000");
    QCOMPARE(text(page, "missionCountStr"), "9次");
    QCOMPARE(text(page, "userIDStr"), "13911112222");
    // The count of one shows the refresh was sent once and not sent again after the login.
    QCOMPARE(m_world->sent(kRefresh).size(), 1);
    QCOMPARE(SignedInWorld::alertTexts(), QStringList());
}

void TestMyData::reLoginRefused()
{
    auto *page = openWith({{"points_count", 1}, {"mobile", SignedInWorld::kMobile}, {"password", "ABCDEF"}});
    QVERIFY(page);
    const QByteArray before = userFile();
    m_world->sandbox().script(kRefresh, ScriptedReply::json(R"({"error":"session_error"})"));
    // Both the refresh and the re-login answer session_error.
    m_world->sandbox().script(kLogin, ScriptedReply::json(R"({"error":"session_error"})"));
    QVERIFY(refresh(page));
    QCOMPARE(SignedInWorld::alertTexts(), QStringList({kSessionFailed}));
    QCOMPARE(m_world->sent(kLogin).size(), 1);
    // The failed login leaves the file as it was, and exactly one alert reports the session
    // failure.
    QCOMPARE(userFile(), before);
}

void TestMyData::reLoginOncePerAppearance()
{
    auto *page = openWith({{"points_count", 1}, {"mobile", SignedInWorld::kMobile}, {"password", "ABCDEF"}});
    QVERIFY(page);
    const QByteArray login = R"({"id":"4242","mobile":"13800000001","password":"ABCDEF"})";
    // always() makes the scripted reply answer every later request to the endpoint instead of only
    // the next one.
    m_world->sandbox().script(kRefresh, ScriptedReply::json(R"({"error":"session_error"})").always());
    m_world->sandbox().script(kLogin, ScriptedReply::json(login).always());
    QVERIFY(refresh(page));
    QCOMPARE(m_world->sent(kLogin).size(), 1);
    QCOMPARE(SignedInWorld::alertTexts(), QStringList());
    // The new session is refused too: the session alert, no second login.
    QVERIFY(refresh(page));
    QCOMPARE(m_world->sent(kLogin).size(), 1);
    QVERIFY(SignedInWorld::takeAlert("提示", "身份验证失败，请退出重新登录"));
    // Shown again, the page may log in again once.
    UiTest::reappear(page);
    QVERIFY(refresh(page));
    // Count trace: the first refresh leads to one login; the second refresh meets session_error
    // again without a login; the reappearance allows one more login, so logins reach 2 and
    // refreshes reach 3.
    QCOMPARE(m_world->sent(kLogin).size(), 2);
    QCOMPARE(m_world->sent(kRefresh).size(), 3);
}

void TestMyData::screenshot()
{
    // Values are large enough to fill every cell, including a total of over a million points, for
    // the screenshot.
    auto *page = openWith({{"points_count", 1234567},
                           {"exchanged_points_count", 200000},
                           {"available_points_count", 1034567},
                           {"tasks_count", 42},
                           {"exchanged_count", 3},
                           {"referer_count", 8},
                           {"spread_valid", 5},
                           {"spread_count", 12000},
                           {"mobile", SignedInWorld::kMobile},
                           {"qq", "12345678"},
                           {"alipay", "someone@example.com"}});
    QVERIFY(page);
    // The refresh button's image must be present, or the screenshot would show the button without
    // it.
    QVERIFY(Images::exists("reflash.png"));
    QVERIFY(!UiTest::screenshot(m_world->window(), "mydata").isEmpty());
}

QTEST_MAIN(TestMyData)
#include "tst_mydata.moc"
