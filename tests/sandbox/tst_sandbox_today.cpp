// Today's earnings of the signed-in user, and signing out.
#include "SandboxFixture.h"
#include "SandboxTestClient.h"
#include "TestEnv.h"

#include "protocol/ProtocolDefaults.h"
#include "sandbox/FinishReport.h"

#include <QDateTime>
#include <QTimeZone>
#include <QtTest>

namespace {

// Tests findCurrentPoint, which returns the sum and count of credits that reached the signed-in
// account on the current day, and users/logOut. Each jump of the server clock goes through
// signInAt, which also signs the device in again and keeps m_now equal to the server's time.
// Tokens are built from m_now, so they match the server's clock. The day is bounded by midnight at
// UTC+8, and credits from an offer wall, a wall SDK report and a share reward all count toward it.
const QString kDevice = "6F1D2C3B-4A59-4E8D-9C21-7B3E5A6D8F90";
const QString kOtherDevice = "0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9";
const QString kImsi = "A1B2C3";
constexpr qint64 kMinute = 60LL * 1000;
// Midnight of the test's day in China, where the service's users live (kStartMSecs is 20:00 there).
const qint64 kMidnight = QDateTime(QDate(2025, 12, 12), QTime(0, 0), QTimeZone(8 * 3600)).toMSecsSinceEpoch();

QString errorOf(const HttpResult &r) { return r.json().value("error").toString(); }

} // namespace

class TestSandboxToday : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void todayCountsWhatReachedTheAccountToday();
    void todayRefusals_data();
    void todayRefusals();
    void logOutEndsOnlyThatSession();

private:
    // The server's clock at `msecs`, and the device signed in afresh then (sessions idle out).
    SignedIn signInAt(qint64 msecs, const QString &imei = kDevice)
    {
        m_now = msecs;
        m_sandbox->setNowMSecs(msecs);
        return m_client->visitorLogin(imei, kImsi, msecs);
    }
    HttpResult today(const QString &session, const QString &token)
    {
        return m_client->get(SandboxTestClient::api("findCurrentPoint?token=" + token.toLatin1()),
                             cookieHeader(session));
    }
    // Sends a common token built from m_now, the clock last set by signInAt.
    HttpResult today(const QString &session) { return today(session, TestTokens::common(m_now)); }
    HttpResult logOut(const QString &session)
    {
        return m_client->get(SandboxTestClient::api("users/logOut?token=" + TestTokens::common(m_now).toLatin1()),
                             cookieHeader(session));
    }
    // A wall SDK's report of an offer, as the client sends it on.
    HttpResult finishReport(const SignedIn &me, qint64 points)
    {
        // Fills the report as the SDK would and enciphers it with the protocol's report key. Its
        // time is m_now, so the report is dated on the server's current day.
        Sandbox::FinishReport r;
        r.imei = kDevice;
        r.imsi = kImsi;
        r.phoneModel = "iPhone U795";
        r.taskId = "226";
        r.rewardPoint = QString::number(points);
        r.time = QString::number(m_now);
        const ParamList params{{"phone_type", "ios"},
                               {"data", r.encipher(Protocol::kReportKey)},
                               {"token", TestTokens::finish(m_now, me.session)}};
        return m_client->postForm(SandboxTestClient::api("finish_user_task_1001"), params, cookieHeader(me.session));
    }
    // An order, then the reward for sharing it.
    bool sharedAnOrder(const SignedIn &me)
    {
        const ParamList order{
            {"withdraw[imei]", kDevice}, {"withdraw[account]", "123456789"}, {"withdraw[withdraw_type]", "11"}};
        // The share reward needs a placed order first; any error on the order makes the helper
        // return false.
        if (!errorOf(m_client->postForm(SandboxTestClient::api("withdraws"), order, cookieHeader(me.session)))
                 .isEmpty())
            return false;
        const ParamList share{{"phone_model", "ios"},
                              {"imsi", kImsi},
                              {"imei", kDevice},
                              {"taskId", "597"},
                              {"token", TestTokens::finish(m_now, me.session)}};
        // The share counts as rewarded when the reply carries a point field.
        return m_client->postForm(SandboxTestClient::api("finish_user_task_sharewx"), share, cookieHeader(me.session))
            .json()
            .contains("point");
    }

    std::unique_ptr<SandboxFixture> m_sandbox;
    std::unique_ptr<SandboxTestClient> m_client;
    qint64 m_now = TestEnv::kStartMSecs;
};

void TestSandboxToday::init()
{
    m_sandbox = std::make_unique<SandboxFixture>();
    m_now = TestEnv::kStartMSecs;
    m_sandbox->setNowMSecs(m_now);
    m_client = std::make_unique<SandboxTestClient>(m_sandbox->port());
}

void TestSandboxToday::cleanup()
{
    m_client.reset();
    m_sandbox.reset();
}

void TestSandboxToday::todayCountsWhatReachedTheAccountToday()
{
    // The last minute of yesterday.
    SignedIn me = signInAt(kMidnight - kMinute);
    // Credited one minute before midnight, so it counts on that day: sum 500, count 1.
    QVERIFY(m_sandbox->creditWall(me.userId, 212, 500));
    QCOMPARE(today(me.session).json(), QJsonObject({{"sum", 500}, {"count", 1}}));

    // Today from its first millisecond: a network's credit, a wall SDK's report, a share reward.
    me = signInAt(kMidnight);
    // From midnight on, the earlier 500 no longer counts.
    QCOMPARE(today(me.session).json(), QJsonObject({{"sum", 0}, {"count", 0}}));
    QVERIFY(m_sandbox->creditWall(me.userId, 212, 200000));
    QCOMPARE(errorOf(finishReport(me, 40)), "");
    QVERIFY(sharedAnOrder(me));
    // Credits to a second device's account must not show up in the first account's figures.
    const SignedIn other = signInAt(kMidnight + kMinute, kOtherDevice);
    QVERIFY(m_sandbox->creditWall(other.userId, 212, 999));

    // One millisecond before the next midnight is still the same day. The expected total is 200000
    // from the wall, 40 from the report and the configured share reward, making three credits.
    me = signInAt(kMidnight + 24 * 60 * kMinute - 1);
    const qint64 share = m_sandbox->server().config().shareRewardPoints;
    QCOMPARE(today(me.session).json(), QJsonObject({{"sum", 200000 + 40 + share}, {"count", 3}}));
    // Signing the other device in again at the same instant shows only its own 999.
    QCOMPARE(today(signInAt(m_now, kOtherDevice).session).json(), QJsonObject({{"sum", 999}, {"count", 1}}));

    // A new day starts from nothing.
    me = signInAt(kMidnight + 24 * 60 * kMinute);
    QCOMPARE(today(me.session).json(), QJsonObject({{"sum", 0}, {"count", 0}}));
}

void TestSandboxToday::todayRefusals_data()
{
    QTest::addColumn<bool>("withSession");
    QTest::addColumn<QString>("token"); // "now": a common token of the server's time
    QTest::addColumn<QString>("error");
    QTest::newRow("no session") << false << "now"
                                << "session_error";
    QTest::newRow("no token") << true << ""
                              << "token_error";
    QTest::newRow("a token two days old") << true << "two days old"
                                          << "token_error";
}

void TestSandboxToday::todayRefusals()
{
    QFETCH(bool, withSession);
    QFETCH(QString, token);
    QFETCH(QString, error);
    const SignedIn me = signInAt(TestEnv::kStartMSecs);
    // Maps the row's label to a token: the current common token, one made 48 hours earlier, or
    // none at all.
    const QString sent = token == "now"            ? TestTokens::common(m_now)
                         : token == "two days old" ? TestTokens::common(m_now - 48 * 60 * kMinute)
                                                   : QString();
    QCOMPARE(errorOf(today(withSession ? me.session : QString(), sent)), error);
}

void TestSandboxToday::logOutEndsOnlyThatSession()
{
    const SignedIn first = signInAt(TestEnv::kStartMSecs);
    // A second login from the same device at the same instant must reuse the account but open a
    // new session.
    const SignedIn second = m_client->visitorLogin(kDevice, kImsi, m_now);
    QCOMPARE(second.userId, first.userId);
    QVERIFY(first.session != second.session);

    const HttpResult out = logOut(first.session);
    QCOMPARE(out.status, 200);
    QCOMPARE(errorOf(out), "");
    // Once logged out, the first session is refused both by findCurrentPoint and by a second log
    // out.
    QCOMPARE(errorOf(today(first.session)), "session_error");
    QCOMPARE(errorOf(logOut(first.session)), "session_error");
    // The other session of the same account stays live.
    QCOMPARE(errorOf(today(second.session)), "");
    // A log out with no session is refused as well.
    QCOMPARE(errorOf(logOut(QString())), "session_error");
}

QTEST_GUILESS_MAIN(TestSandboxToday)
#include "tst_sandbox_today.moc"
