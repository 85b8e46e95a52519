// The user's own records: finished tasks, exchange orders and invitees, and the control
// requests that add them.
#include "SandboxFixture.h"
#include "SandboxTestClient.h"
#include "TestEnv.h"

#include "protocol/Crypto.h"

#include <QtTest>

namespace {

constexpr qint64 kNow = TestEnv::kStartMSecs; // 20:00 in China
// Each tick moves the clock by this much, one step in a list's times.
constexpr qint64 kMinute = 60LL * 1000;
const QString kDevice = "6F1D2C3B-4A59-4E8D-9C21-7B3E5A6D8F90";
// A second device, so a second visitor account.
const QString kOtherDevice = "0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9";
const QString kTasks = "list_user_tasks";
const QString kOrders = "list_withdraws";
const QString kInvitees = "users/new_referers";

} // namespace

class TestSandboxRecords : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void listsNeedSessionAndToken_data();
    void listsNeedSessionAndToken();
    void listsShowOwnRowsNewestFirst_data();
    void listsShowOwnRowsNewestFirst();
    void registeringWithAnInviterListsTheInvitee();
    void controlRequests_data();
    void controlRequests();

private:
    HttpResult list(const QString &endpoint, const QString &session, const QString &token)
    {
        return m_client->get(SandboxTestClient::api(endpoint.toLatin1() + "?token=" + token.toLatin1()),
                             cookieHeader(session));
    }
    // The token is stamped with the sandbox's current time, so it stays valid after tick moves the
    // clock.
    HttpResult list(const QString &endpoint, const SignedIn &who)
    {
        return list(endpoint, who.session, TestTokens::common(m_sandbox->server().nowMSecs()));
    }
    // The clock a minute on: rows added after this are newer.
    void tick() { m_sandbox->setNowMSecs(m_sandbox->server().nowMSecs() + kMinute); }
    // Rows of each kind for the user, the expected list of each, newest first.
    QJsonArray seed(const QString &endpoint, const SignedIn &who, bool expected);

    std::unique_ptr<SandboxFixture> m_sandbox;
    std::unique_ptr<SandboxTestClient> m_client;
};

void TestSandboxRecords::init()
{
    m_sandbox = std::make_unique<SandboxFixture>();
    m_sandbox->setNowMSecs(kNow);
    m_client = std::make_unique<SandboxTestClient>(m_sandbox->port());
}

void TestSandboxRecords::cleanup()
{
    m_client.reset();
    m_sandbox.reset();
}

void TestSandboxRecords::listsNeedSessionAndToken_data()
{
    QTest::addColumn<QString>("endpoint");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("error"); // empty: the list
    // A fresh visitor has no rows, so the one accepted case expects an empty list.
    const QList<QPair<QString, QString>> refusals{
        {"no cookie", "session_error"}, {"unknown session", "session_error"}, {"ended session", "session_error"},
        {"no token", "token_error"},    {"login token", "token_error"},       {"token of two days ago", "token_error"},
        {"live session and token", ""}};
    for (const QString &endpoint : {kTasks, kOrders, kInvitees})
        for (const auto &[how, error] : refusals)
            QTest::addRow("%s, %s", qPrintable(endpoint), qPrintable(how)) << endpoint << how << error;
}

void TestSandboxRecords::listsNeedSessionAndToken()
{
    QFETCH(QString, endpoint);
    QFETCH(QString, how);
    QFETCH(QString, error);
    SignedIn me = m_client->visitorLogin(kDevice, {}, kNow);
    QString token = TestTokens::common(kNow);
    if (how == "no cookie")
        me.session.clear();
    else if (how == "unknown session")
        me.session = QString(32, 'F');
    else if (how == "ended session")
        m_sandbox->server().expireSessions(me.userId);
    else if (how == "no token")
        token.clear();
    else if (how == "login token")
        token = TestTokens::login(kNow);
    else if (how == "token of two days ago")
        token = TestTokens::common(kNow - 2 * 24 * 60 * kMinute);

    const HttpResult r = list(endpoint, me.session, token);
    // Refusals also come with status 200, the error in the body.
    QCOMPARE(r.status, 200);
    if (error.isEmpty())
        QCOMPARE(r.body, QByteArray("[]"));
    else
        QCOMPARE(r.json(), QJsonObject({{"error", error}}));
}

// Every row is preceded by a tick, so the user's rows are one minute apart and the other user,
// seeded next, gets newer ones.
QJsonArray TestSandboxRecords::seed(const QString &endpoint, const SignedIn &who, bool expected)
{
    Sandbox::Server &server = m_sandbox->server();
    QJsonArray rows;
    if (endpoint == kTasks) {
        tick();
        server.addFinishedTask(who.userId, "每日签到", 300);
        tick();
        m_sandbox->creditWall(who.userId, 212, 1500); // named as the task list names the wall
        tick();
        server.addFinishedTask(who.userId, "<b>分享</b>", 0);
        // Newest first, one, two and three minutes after kNow for the first user seeded; points
        // are strings here.
        rows = {QJsonObject({{"task_name", "<b>分享</b>"}, {"created_at", "12-12 20:03"}, {"reward_point", "0"}}),
                QJsonObject({{"task_name", "热门游戏试玩"}, {"created_at", "12-12 20:02"}, {"reward_point", "1500"}}),
                QJsonObject({{"task_name", "每日签到"}, {"created_at", "12-12 20:01"}, {"reward_point", "300"}})};
    } else if (endpoint == kOrders) {
        tick();
        // A past order added directly with its item and status; the optional is empty when
        // refused.
        const auto paid = server.addOrder(who.userId, "11", "2");
        tick();
        // an order placed as the order form places it
        m_sandbox->creditWall(who.userId, 212, 1050000);
        const ParamList params{
            {"withdraw[imei]", kDevice}, {"withdraw[account]", "13800138000"}, {"withdraw[withdraw_type]", "41"}};
        // The order goes through the ordinary order form in the user's own session.
        const HttpResult placed =
            m_client->postForm(SandboxTestClient::api("withdraws"), params, cookieHeader(who.session));
        tick();
        const auto cancelled = server.addOrder(who.userId, "66", "-3");
        // Any step that failed yields an empty array, which the caller's !mine.isEmpty() check
        // catches.
        if (!paid || !cancelled || placed.json().contains("error"))
            return {};
        // Ids of directly added orders are listed as strings; the placed order's id is taken from
        // the placement reply, and its status is the one the server set.
        rows = {QJsonObject({{"id", QString::number(cancelled->id)},
                             {"withdraw_type", "mac pro(15寸,2.3G)"},
                             {"created_at", "12-12 20:03"},
                             {"status", "-3"}}),
                QJsonObject({{"id", placed.json().value("id")},
                             {"withdraw_type", "支付宝充值10元"},
                             {"created_at", "12-12 20:02"},
                             {"status", "8"}}),
                QJsonObject({{"id", QString::number(paid->id)},
                             {"withdraw_type", "Q币1个"},
                             {"created_at", "12-12 20:01"},
                             {"status", "2"}})};
    } else {
        tick();
        // The first invitee carries two figures, the second the defaults, which are listed as 0.
        const auto first = server.addInvitee(who.userId, 2000, 15000);
        tick();
        const auto second = server.addInvitee(who.userId);
        if (!first || !second)
            return {};
        rows = {QJsonObject({{"id", second->id}, {"created_at", "12-12 20:02"}, {"point", 0}, {"all_point", 0}}),
                QJsonObject({{"id", first->id}, {"created_at", "12-12 20:01"}, {"point", 2000}, {"all_point", 15000}})};
    }
    // The rows are added either way; with expected false only the array is left empty.
    return expected ? rows : QJsonArray();
}

void TestSandboxRecords::listsShowOwnRowsNewestFirst_data()
{
    QTest::addColumn<QString>("endpoint");
    for (const QString &endpoint : {kTasks, kOrders, kInvitees})
        QTest::newRow(qPrintable(endpoint)) << endpoint;
}

void TestSandboxRecords::listsShowOwnRowsNewestFirst()
{
    QFETCH(QString, endpoint);
    const SignedIn me = m_client->visitorLogin(kDevice, {}, kNow);
    const SignedIn other = m_client->visitorLogin(kOtherDevice, {}, kNow);
    QVERIFY(!me.session.isEmpty() && !other.session.isEmpty());
    // Empty before any row is added.
    QCOMPARE(list(endpoint, me).body, QByteArray("[]"));

    const QJsonArray mine = seed(endpoint, me, true);
    // Newer than mine, so a list mixing users would put them first.
    seed(endpoint, other, false); // newer rows, of someone else
    QVERIFY(!mine.isEmpty());
    QCOMPARE(list(endpoint, me).array(), mine);
    // the other user's rows are its own, and only those
    const QJsonArray theirs = list(endpoint, other).array();
    // Both users got the same kinds of rows, so the counts match.
    QCOMPARE(theirs.size(), mine.size());
    // No row of theirs equals one of mine, as ids and times differ.
    for (const QJsonValue &r : theirs)
        QVERIFY(!mine.contains(r));
}

void TestSandboxRecords::registeringWithAnInviterListsTheInvitee()
{
    const SignedIn me = m_client->visitorLogin(kDevice, {}, kNow);
    // The invitee registers five minutes after the inviter.
    m_sandbox->setNowMSecs(kNow + 5 * kMinute);
    // The sign is the MD5 hex of the device id; the login token, stamped at kNow, is still
    // accepted five minutes later.
    const ParamList params{{"users[imei]", kOtherDevice},
                           {"sign", Crypto::md5Hex(kOtherDevice)},
                           {"token", TestTokens::login(kNow)},
                           {"users[referer]", me.userId}};
    const HttpResult joined = m_client->postForm(SandboxTestClient::api("users/ios/visitorLogin"), params);
    const QString invitee = joined.json().value("id").toString();
    QVERIFY(!invitee.isEmpty());
    // Listed with the minute it registered and no points yet.
    QCOMPARE(list(kInvitees, me).array(),
             QJsonArray{QJsonObject({{"id", invitee}, {"created_at", "12-12 20:05"}, {"point", 0}, {"all_point", 0}})});
    // The inviter's count of people brought in rises to one.
    QCOMPARE(m_sandbox->server().user(me.userId)->refererCount, qint64(1));
}

void TestSandboxRecords::controlRequests_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<ParamList>("params"); // "me" stands for the user's id
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("listed"); // the endpoint that lists the new row; empty when refused
    QTest::addColumn<qint64>("booked");  // points the user gains

    // Each row names the control request, its parameters, the status expected, where an accepted
    // row shows up, and how the user's points change.
    QTest::newRow("task") << "tasks" << ParamList{{"user", "me"}, {"name", "每日签到"}, {"points", "300"}} << 200
                          << kTasks << qint64(300);
    QTest::newRow("task without points") << "tasks" << ParamList{{"user", "me"}, {"name", "分享"}} << 200 << kTasks
                                         << qint64(0);
    QTest::newRow("task without a name") << "tasks" << ParamList{{"user", "me"}, {"points", "300"}} << 400 << ""
                                         << qint64(0);
    QTest::newRow("task of negative points")
        << "tasks" << ParamList{{"user", "me"}, {"name", "x"}, {"points", "-1"}} << 400 << "" << qint64(0);
    QTest::newRow("task of an unknown user")
        << "tasks" << ParamList{{"user", "99999"}, {"name", "x"}, {"points", "1"}} << 400 << "" << qint64(0);
    QTest::newRow("order with a status") << "orders" << ParamList{{"user", "me"}, {"item", "31"}, {"status", "-4"}}
                                         << 200 << kOrders << qint64(0);
    QTest::newRow("order of an unknown item")
        << "orders" << ParamList{{"user", "me"}, {"item", "17"}, {"status", "2"}} << 400 << "" << qint64(0);
    QTest::newRow("order without a status")
        << "orders" << ParamList{{"user", "me"}, {"item", "31"}} << 400 << "" << qint64(0);
    QTest::newRow("order of an unknown user")
        << "orders" << ParamList{{"user", "99999"}, {"item", "31"}, {"status", "2"}} << 400 << "" << qint64(0);
    // An invitee's reward and points are listed with the invitee but do not add to the inviter's
    // spendable points.
    QTest::newRow("invitee") << "invitees" << ParamList{{"user", "me"}, {"reward", "2000"}, {"points", "50"}} << 200
                             << kInvitees << qint64(0);
    QTest::newRow("invitee with a reward that is no number")
        << "invitees" << ParamList{{"user", "me"}, {"reward", "lots"}} << 400 << "" << qint64(0);
    QTest::newRow("invitee of an unknown inviter")
        << "invitees" << ParamList{{"user", "99999"}} << 400 << "" << qint64(0);
}

void TestSandboxRecords::controlRequests()
{
    QFETCH(QString, name);
    QFETCH(ParamList, params);
    QFETCH(int, status);
    QFETCH(QString, listed);
    QFETCH(qint64, booked);
    const SignedIn me = m_client->visitorLogin(kDevice, {}, kNow);
    // The "me" placeholder becomes the visitor's real id.
    for (auto &[key, value] : params)
        if (value == "me")
            value = me.userId;
    // The account exists, so its points are read without a check.
    const qint64 before = *m_sandbox->availablePoints(me.userId);

    // Control requests go out with no token and no session.
    const HttpResult r = m_client->postForm("/sandbox/" + name.toLatin1(), params);
    QCOMPARE(r.status, status);
    // Only the listing endpoint gains exactly one row; a refused request leaves all three lists
    // empty.
    for (const QString &endpoint : {kTasks, kOrders, kInvitees})
        QCOMPARE(list(endpoint, me).array().size(), endpoint == listed ? 1 : 0);
    // a finished task books its points; an order of the past spends none
    QCOMPARE(*m_sandbox->availablePoints(me.userId), before + booked);
}

QTEST_GUILESS_MAIN(TestSandboxRecords)
#include "tst_sandbox_records.moc"
