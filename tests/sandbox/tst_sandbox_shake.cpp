// The shake lotteries on the server: one free draw a day, paid draws against the balance and
// the day's count, and the winners list made from the draws.
#include "SandboxFixture.h"
#include "SandboxTestClient.h"
#include "TestEnv.h"

#include <QtTest>

namespace {

// Tests the sandbox's shake draws. The free daily draw goes through finish_user_task_yaoyiyao with
// a time-based token, and the paid draw through users/yaoyiyao at a price of 1000 points, capped
// at ten a day. The tests also cover the day's paid count from userTaskCountByDay, the
// yaoyiyaoActive value from userActiveCountByDay and the public winners list. Each test starts a
// fresh sandbox pinned to kNow and signs in as a visitor. When a test moves the clock with
// setNowMSecs, it passes the same time to the token. Balances are read from the sandbox's user
// before and after each draw to check what the draw moved.
constexpr qint64 kNow = TestEnv::kStartMSecs;
// Milliseconds in a day: 86,400,000.
constexpr qint64 kDay = 24LL * 3600 * 1000;
const QString kDevice = "6F1D2C3B-4A59-4E8D-9C21-7B3E5A6D8F90";
const QString kOtherDevice = "0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9";
const QString kNoTriesLeft = "今年10次机会用完啦，明天再来吧";
const QString kPointsShort = "您的可用Lumbi不够！";
// The free draw's possible prizes, kept as text because the reply's point is compared as text.
const QStringList kFreePoints = {"20000", "10000", "5000", "2000", "500"};
// What a paid draw moves the balance by: a prize's points less the price of 1000.
const QList<qint64> kPaidPoints = {-1000, 0, 9000, 49000};

// Gives an empty string when the reply has no "error" key.
QString errorOf(const HttpResult &r) { return r.json().value("error").toString(); }

} // namespace

class TestSandboxShake : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void freeShakeOnceADay();
    void freeShakeRefusals_data();
    void freeShakeRefusals();
    void paidShakeTakesThePriceAndCountsTheDay();
    void paidShakeStopsAtTenADay();
    void paidShakeNeedsThePrice();
    void paidCountRefusals_data();
    void paidCountRefusals();
    void winnersAreTheDrawsThatWon();

private:
    // Logs in as a visitor, by default on the main device at kNow.
    SignedIn signIn(const QString &imei = kDevice, qint64 at = kNow)
    {
        return m_client->visitorLogin(imei, "A1B2C3", at);
    }
    // The token is made for the given time and this session. imei can be overridden to send an
    // empty device id.
    HttpResult freeShake(const SignedIn &me, qint64 at = kNow, const QString &imei = kDevice)
    {
        const ParamList params{{"imei", imei}, {"token", TestTokens::finish(at, me.session)}, {"phone_type", "ios"}};
        return m_client->postForm(SandboxTestClient::api("finish_user_task_yaoyiyao"), params,
                                  cookieHeader(me.session));
    }
    // The paid draw is a plain GET carrying only the session cookie, with no token.
    HttpResult paidShake(const SignedIn &me)
    {
        return m_client->get(SandboxTestClient::api("users/yaoyiyao"), cookieHeader(me.session));
    }
    // taskId defaults to 26; the "another task" row shows that 27 is refused.
    HttpResult paidCount(const QString &session, const QString &taskId = "26")
    {
        return m_client->postForm(SandboxTestClient::api("userTaskCountByDay"), ParamList{{"taskId", taskId}},
                                  cookieHeader(session));
    }
    // Gives 0 when yaoyiyaoActive is missing, since toInt of an undefined value is 0.
    int shakeActive(const SignedIn &me)
    {
        return m_client->get(SandboxTestClient::api("userActiveCountByDay"), cookieHeader(me.session))
            .json()
            .value("yaoyiyaoActive")
            .toInt();
    }

    std::unique_ptr<SandboxFixture> m_sandbox;
    std::unique_ptr<SandboxTestClient> m_client;
};

void TestSandboxShake::init()
{
    m_sandbox = std::make_unique<SandboxFixture>();
    m_sandbox->setNowMSecs(kNow);
    m_client = std::make_unique<SandboxTestClient>(m_sandbox->port());
}

void TestSandboxShake::cleanup()
{
    m_client.reset();
    m_sandbox.reset();
}

void TestSandboxShake::freeShakeOnceADay()
{
    const SignedIn me = signIn();
    const Sandbox::User before = m_sandbox->user(me.userId);
    QCOMPARE(shakeActive(me), 0);

    const HttpResult won = freeShake(me);
    QCOMPARE(won.status, 200);
    const QString point = won.json().value("point").toString(); // as text, as the client compares it
    QVERIFY2(kFreePoints.contains(point), won.body.constData());
    const Sandbox::User after = m_sandbox->user(me.userId);
    // Both point fields grow by the prize, and tasksCount grows by one.
    QCOMPARE(after.availablePointsCount, before.availablePointsCount + point.toLongLong());
    QCOMPARE(after.pointsCount, before.pointsCount + point.toLongLong());
    QCOMPARE(after.tasksCount, before.tasksCount + 1);
    QVERIFY(shakeActive(me) > 0);

    // A second free draw on the same day is refused and leaves the balance alone.
    QVERIFY(!errorOf(freeShake(me)).isEmpty());
    QCOMPARE(m_sandbox->user(me.userId).availablePointsCount, after.availablePointsCount);

    // the next day draws again
    m_sandbox->setNowMSecs(kNow + kDay);
    const SignedIn tomorrow = signIn(kDevice, kNow + kDay);
    const HttpResult again = freeShake(tomorrow, kNow + kDay);
    QVERIFY2(kFreePoints.contains(again.json().value("point").toString()), again.body.constData());
}

void TestSandboxShake::freeShakeRefusals_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("error");
    // Each row breaks one thing: the cookie, the session behind the token, the token's age or the
    // device id.
    QTest::newRow("no session") << "session"
                                << "session_error";
    QTest::newRow("token of another session") << "token"
                                              << "token_error";
    QTest::newRow("token of long ago") << "old"
                                       << "token_error";
    QTest::newRow("no device id") << "imei"
                                  << "user_task_error";
}

void TestSandboxShake::freeShakeRefusals()
{
    QFETCH(QString, how);
    QFETCH(QString, error);
    SignedIn me = signIn();
    const Sandbox::User before = m_sandbox->user(me.userId);
    HttpResult r;
    if (how == "session") {
        me.session.clear();
        r = freeShake(me);
    } else if (how == "token") {
        const ParamList params{
            {"imei", kDevice}, {"token", TestTokens::finish(kNow, QString(32, 'A'))}, {"phone_type", "ios"}};
        r = m_client->postForm(SandboxTestClient::api("finish_user_task_yaoyiyao"), params, cookieHeader(me.session));
    } else if (how == "old") {
        // The token is dated two days back while the server's clock stays at kNow.
        r = freeShake(me, kNow - 2 * kDay);
    } else {
        r = freeShake(me, kNow, "");
    }
    QCOMPARE(errorOf(r), error);
    QCOMPARE(m_sandbox->user(me.userId).availablePointsCount, before.availablePointsCount);
    QCOMPARE(m_sandbox->user(me.userId).tasksCount, before.tasksCount);
    // a refusal leaves the day's draw to be had
    if (how != "session")
        QVERIFY(kFreePoints.contains(freeShake(me).json().value("point").toString()));
}

void TestSandboxShake::paidShakeTakesThePriceAndCountsTheDay()
{
    const SignedIn me = signIn();
    QVERIFY(m_sandbox->creditWall(me.userId, 212, 5000));
    QCOMPARE(paidCount(me.session).json().value("taskCount").toInt(), 0);
    const Sandbox::User before = m_sandbox->user(me.userId);

    const HttpResult r = paidShake(me);
    QCOMPARE(r.status, 200);
    const qint64 point = r.json().value("point").toInteger();
    QVERIFY2(kPaidPoints.contains(point), r.body.constData());
    QVERIFY(!r.json().value("title").toString().isEmpty());
    // The reply's taskCount counts today's paid draws, including this one.
    QCOMPARE(r.json().value("taskCount").toInt(), 1);
    // moved as the client books it: both point fields by "point", one task more
    const Sandbox::User after = m_sandbox->user(me.userId);
    QCOMPARE(after.availablePointsCount, before.availablePointsCount + point);
    QCOMPARE(after.pointsCount, before.pointsCount + point);
    QCOMPARE(after.tasksCount, before.tasksCount + 1);
    QCOMPARE(paidCount(me.session).json().value("taskCount").toInt(), 1);
    QVERIFY(shakeActive(me) > 0);
}

void TestSandboxShake::paidShakeStopsAtTenADay()
{
    const SignedIn me = signIn();
    // 100000 points cover ten draws even at the worst net move of -1000 each.
    QVERIFY(m_sandbox->creditWall(me.userId, 212, 100000));
    for (int i = 1; i <= 10; ++i)
        QCOMPARE(paidShake(me).json().value("taskCount").toInt(), i);
    const qint64 balance = m_sandbox->user(me.userId).availablePointsCount;
    // The eleventh draw is refused before any points are taken.
    QCOMPARE(errorOf(paidShake(me)), kNoTriesLeft);
    QCOMPARE(m_sandbox->user(me.userId).availablePointsCount, balance);
    QCOMPARE(paidCount(me.session).json().value("taskCount").toInt(), 10);
    // another user's count is its own
    const SignedIn other = signIn(kOtherDevice);
    QCOMPARE(paidCount(other.session).json().value("taskCount").toInt(), 0);
}

void TestSandboxShake::paidShakeNeedsThePrice()
{
    const SignedIn me = signIn();
    const qint64 start = m_sandbox->user(me.userId).availablePointsCount;
    // Credits the gap up to 999, one short of the price; the next check expects a new visitor to
    // start at or below 999.
    if (start < 999)
        QVERIFY(m_sandbox->creditWall(me.userId, 212, 999 - start));
    QCOMPARE(m_sandbox->user(me.userId).availablePointsCount, 999);
    QCOMPARE(errorOf(paidShake(me)), kPointsShort);
    QCOMPARE(m_sandbox->user(me.userId).availablePointsCount, 999);
    QCOMPARE(paidCount(me.session).json().value("taskCount").toInt(), 0);
    // One more point reaches the price of 1000, and the draw goes through.
    QVERIFY(m_sandbox->creditWall(me.userId, 212, 1));
    QVERIFY(errorOf(paidShake(me)).isEmpty());
}

void TestSandboxShake::paidCountRefusals_data()
{
    QTest::addColumn<QString>("session");
    QTest::addColumn<QString>("taskId");
    QTest::addColumn<QString>("error");
    QTest::newRow("no session") << ""
                                << "26"
                                << "session_error";
    QTest::newRow("another task") << "live"
                                  << "27"
                                  << "user_task_error";
}

void TestSandboxShake::paidCountRefusals()
{
    QFETCH(QString, session);
    QFETCH(QString, taskId);
    QFETCH(QString, error);
    const SignedIn me = signIn();
    // The "live" row sends the real session, and the empty row sends no session.
    QCOMPARE(errorOf(paidCount(session.isEmpty() ? QString() : me.session, taskId)), error);
    QCOMPARE(errorOf(paidShake(SignedIn{me.userId, {}})), "session_error");
}

void TestSandboxShake::winnersAreTheDrawsThatWon()
{
    // A token is appended per call, made for the time of that call.
    const QByteArray list = "public/yaoyiyaoTop50?token=";
    QCOMPARE(m_client->get(SandboxTestClient::api(list + TestTokens::common(kNow).toLatin1())).array().size(), 0);
    const SignedIn first = signIn();
    QVERIFY(!freeShake(first).json().isEmpty());
    // The second draw comes a minute later, so the list can show the newest first.
    m_sandbox->setNowMSecs(kNow + 60000);
    const SignedIn second = signIn(kOtherDevice, kNow + 60000);
    QVERIFY(!freeShake(second, kNow + 60000).json().isEmpty());

    const HttpResult r = m_client->get(SandboxTestClient::api(list + TestTokens::common(kNow + 60000).toLatin1()));
    const QJsonArray rows = r.array();
    QCOMPARE(rows.size(), 2); // a free draw always wins
    // Rows are ordered newest first, so the later draw leads.
    QCOMPARE(rows[0].toObject().value("nickname").toString(), m_sandbox->user(second.userId).nickname);
    QCOMPARE(rows[1].toObject().value("nickname").toString(), m_sandbox->user(first.userId).nickname);
    for (const QJsonValue &row : rows) {
        QVERIFY(row.toObject().value("task_name").toString().endsWith("Lumbi"));
        QVERIFY(!row.toObject().value("date").toString().isEmpty());
    }
    // A token that cannot be read is refused with token_error.
    QCOMPARE(errorOf(m_client->get(SandboxTestClient::api(list + "x"))), "token_error");
}

QTEST_MAIN(TestSandboxShake)
#include "tst_sandbox_shake.moc"
