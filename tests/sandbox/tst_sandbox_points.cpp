// Wall points: credits handed out by "select/point" and finish reports of wall SDKs.
#include "SandboxFixture.h"
#include "SandboxTestClient.h"
#include "TestEnv.h"

#include "platform/AppPaths.h"
#include "platform/SecureFile.h"
#include "protocol/Crypto.h"
#include "protocol/ProtocolDefaults.h"
#include "sandbox/FinishReport.h"
#include "store/AppConfig.h"
#include "store/KorConfigDeviceInfo.h"

#include <QtTest>

namespace {

// Fixed clock for the sandbox, sign-ins and tokens. kDay is 24 * 3600 * 1000 = 86,400,000 ms.
constexpr qint64 kNow = TestEnv::kStartMSecs;
constexpr qint64 kDay = 24LL * 3600 * 1000;
// Device identifier used for sign-in, for select/point and as the imei of reports, unless a test
// swaps in the second identifier.
const QString kDevice = "6F1D2C3B-4A59-4E8D-9C21-7B3E5A6D8F90";
const QByteArray kKey = Protocol::kReportKey;

// Returns an empty string when the reply has no error field, so a comparison with an empty string
// checks that the request was accepted.
QString errorOf(const HttpResult &r) { return r.json().value("error").toString(); }

// Points and time are carried as strings. The time is in milliseconds, so kNow - 1000 dates a
// report one second before the clock.
Sandbox::FinishReport report(const QString &wall, const QString &points, qint64 time, const QString &imei = kDevice)
{
    Sandbox::FinishReport r;
    r.imei = imei;
    r.imsi = "A1B2C3";
    r.phoneModel = "iPhone U795";
    r.taskId = wall;
    r.rewardPoint = points;
    r.time = QString::number(time);
    return r;
}

} // namespace

class TestSandboxPoints : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void selectPointHandsOutCreditsOnce();
    void selectPointNeedsLiveSession_data();
    void selectPointNeedsLiveSession();
    void doublePointsEvent();
    void hugeCreditsStopAtTheTop();
    void controlEndpointCredits();
    void finishReportIsCreditedOnce();
    void finishReportRefusals_data();
    void finishReportRefusals();
    void finishReportMadeByTheApp();
    void keptBackReportOfTheSamePhoneIsCredited_data();
    void keptBackReportOfTheSamePhoneIsCredited();

private:
    // Signs in as a visitor at kNow. The imsi is empty unless one is given, and only the kept-back
    // report test passes one.
    SignedIn signIn(const QString &imei = kDevice, const QString &imsi = {})
    {
        return m_client->visitorLogin(imei, imsi, kNow);
    }
    // Queries the credits of one wall for kDevice, with the session sent as a cookie. An empty
    // session still goes through cookieHeader.
    HttpResult selectPoint(const QByteArray &wall, const QString &session)
    {
        const HeaderList headers = cookieHeader(session);
        return m_client->get(
            SandboxTestClient::api("select/point?taskId=" + wall + "&imei=" + kDevice.toLatin1() + "&imsi=A1B2C3&"),
            headers);
    }
    // finish_type=1 is added only for a resent report, and it comes before the token in the form.
    HttpResult finish(const QString &session, const QString &data, const QString &token, bool resent = false)
    {
        ParamList params{{"phone_type", "ios"}, {"data", data}};
        if (resent)
            params.append(qMakePair(QString("finish_type"), QString("1")));
        params.append(qMakePair(QString("token"), token));
        const HeaderList headers = cookieHeader(session);
        return m_client->postForm(SandboxTestClient::api("finish_user_task_1001"), params, headers);
    }
    // Gives -1 when the sandbox knows no such account, so an unknown user cannot pass for a zero
    // balance.
    qint64 points(const QString &userId) { return m_sandbox->availablePoints(userId).value_or(-1); }

    std::unique_ptr<SandboxFixture> m_sandbox;
    std::unique_ptr<SandboxTestClient> m_client;
};

// The clock is set before any client exists, so every session and token in a test starts at kNow.
void TestSandboxPoints::init()
{
    m_sandbox = std::make_unique<SandboxFixture>();
    m_sandbox->setNowMSecs(kNow);
    m_client = std::make_unique<SandboxTestClient>(m_sandbox->port());
}

void TestSandboxPoints::cleanup()
{
    m_client.reset();
    m_sandbox.reset();
}

// The credits are booked at once: 300 + 20 on wall 212 and 7 on wall 213 make 327 across 3 tasks.
// select/point then hands out each wall's sum (320 for 212) only once. A second query gives 0 and
// no error, and the balance stays 327 because the query only reports credits.
void TestSandboxPoints::selectPointHandsOutCreditsOnce()
{
    const SignedIn me = signIn();
    QVERIFY(m_sandbox->creditWall(me.userId, 212, 300));
    QVERIFY(m_sandbox->creditWall(me.userId, 212, 20));
    QVERIFY(m_sandbox->creditWall(me.userId, 213, 7));
    // the network's report books the points on the account at once
    QCOMPARE(points(me.userId), qint64(327));
    QCOMPARE(m_sandbox->server().user(me.userId)->tasksCount, qint64(3));

    const QJsonObject first = selectPoint("212", me.session).json();
    QCOMPARE(first.value("point").toInteger(), qint64(320));
    QCOMPARE(first.value("isDouble").toInteger(), qint64(0));
    const QJsonObject second = selectPoint("212", me.session).json();
    QCOMPARE(second.value("point").toInteger(), qint64(0));
    QVERIFY(!second.contains("error"));
    QCOMPARE(selectPoint("213", me.session).json().value("point").toInteger(), qint64(7));
    QCOMPARE(points(me.userId), qint64(327));

    // another user's session does not see these credits
    QVERIFY(m_sandbox->creditWall(me.userId, 214, 5));
    const SignedIn other = signIn("0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9");
    // The credit on wall 214 belongs to me, so the other session sees 0 and me still receives the
    // 5.
    QCOMPARE(selectPoint("214", other.session).json().value("point").toInteger(), qint64(0));
    QCOMPARE(selectPoint("214", me.session).json().value("point").toInteger(), qint64(5));

    // creditWall refuses zero points and unknown accounts.
    QVERIFY(!m_sandbox->creditWall(me.userId, 212, 0));
    QVERIFY(!m_sandbox->creditWall("99999", 212, 10));
}

void TestSandboxPoints::selectPointNeedsLiveSession_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("no cookie") << "none";
    QTest::newRow("unknown session") << "unknown";
    QTest::newRow("idle too long") << "idle";
    QTest::newRow("ended by the server") << "expired";
    QTest::newRow("used just before it runs out") << "fresh";
}

void TestSandboxPoints::selectPointNeedsLiveSession()
{
    QFETCH(QString, how);
    SignedIn me = signIn();
    QVERIFY(m_sandbox->creditWall(me.userId, 212, 10));
    // The idle limit comes from the server's config, so the two clock cases sit one millisecond
    // apart around it.
    const qint64 idle = m_sandbox->server().config().sessionIdleMSecs;
    if (how == "none")
        me.session.clear();
    else if (how == "unknown")
        me.session = QString(32, 'F');
    else if (how == "idle")
        m_sandbox->setNowMSecs(kNow + idle + 1);
    else if (how == "expired")
        m_sandbox->server().expireSessions(me.userId);
    else if (how == "fresh")
        m_sandbox->setNowMSecs(kNow + idle);

    const HttpResult r = selectPoint("212", me.session);
    // The fresh case must actually deliver the 10 credited points, which shows the session was
    // accepted.
    if (how == "fresh") {
        QCOMPARE(r.json().value("point").toInteger(), qint64(10));
        return;
    }
    QCOMPARE(r.status, 200);
    QCOMPARE(r.body, QByteArray(R"({"error":"session_error"})"));
    // A refused request is still recorded, but with no session user attached.
    QCOMPARE(m_sandbox->lastRequestTo("select/point")->sessionUser, "");
}

// With the event on, a 100-point wall credit is shown as 200 and a 40-point report as 80, both
// with isDouble 1. The balance is 200 + 80 = 280.
void TestSandboxPoints::doublePointsEvent()
{
    const SignedIn me = signIn();
    m_sandbox->server().setDoublePoints(true);
    QVERIFY(m_sandbox->creditWall(me.userId, 230, 100));
    const QJsonObject r = selectPoint("230", me.session).json();
    QCOMPARE(r.value("point").toInteger(), qint64(200));
    QCOMPARE(r.value("isDouble").toInteger(), qint64(1));

    const HttpResult f =
        finish(me.session, report("226", "40", kNow).encipher(kKey), TestTokens::finish(kNow, me.session));
    QCOMPARE(f.json().value("point").toInteger(), qint64(80));
    QCOMPARE(f.json().value("isDouble").toInteger(), qint64(1));
    QCOMPARE(points(me.userId), qint64(280));
}

// kTop / 2 + 1 is 2^62, and doubling it gives 2^63, one past the largest qint64. The balance stays
// at kTop there and through every later credit, while the finish reply still states the 80 points
// the report was worth.
void TestSandboxPoints::hugeCreditsStopAtTheTop()
{
    constexpr qint64 kTop = std::numeric_limits<qint64>::max();
    const SignedIn me = signIn();
    m_sandbox->server().setDoublePoints(true);
    // doubled past the top of the range
    QVERIFY(m_sandbox->creditWall(me.userId, 212, kTop / 2 + 1));
    QCOMPARE(points(me.userId), kTop);
    QVERIFY(m_sandbox->creditWall(me.userId, 212, 5));
    QCOMPARE(points(me.userId), kTop);
    const HttpResult f =
        finish(me.session, report("226", "40", kNow).encipher(kKey), TestTokens::finish(kNow, me.session));
    QCOMPARE(f.json().value("point").toInteger(), qint64(80));
    QCOMPARE(points(me.userId), kTop);
    QCOMPARE(m_client->get("/sandbox/points?user=" + me.userId.toLatin1()).json().value("points_count").toInteger(),
             kTop);
    // the credits of the wall are summed for the point query
    QCOMPARE(selectPoint("212", me.session).json().value("point").toInteger(), kTop);
}

void TestSandboxPoints::controlEndpointCredits()
{
    const SignedIn me = signIn();
    // Control endpoint credit: 60 points on wall 219, with the new balance in the reply.
    const HttpResult credit =
        m_client->postForm("/sandbox/credit?user=" + me.userId.toLatin1() + "&wall=219&points=60", QByteArray());
    QCOMPARE(credit.status, 200);
    QCOMPARE(credit.json().value("available_points_count").toInteger(), qint64(60));
    QCOMPARE(selectPoint("219", me.session).json().value("point").toInteger(), qint64(60));

    // An unknown user or non-numeric points give 400, and a GET to the credit endpoint gives 405.
    QCOMPARE(m_client->postForm("/sandbox/credit?user=99999&wall=219&points=60", QByteArray()).status, 400);
    QCOMPARE(
        m_client->postForm("/sandbox/credit?user=" + me.userId.toLatin1() + "&wall=219&points=x", QByteArray()).status,
        400);
    QCOMPARE(m_client->get("/sandbox/credit?user=" + me.userId.toLatin1() + "&wall=219&points=5").status, 405);
    QCOMPARE(m_client->get("/sandbox/points?user=" + me.userId.toLatin1()).json().value("points_count").toInteger(),
             qint64(60));
    // control requests are not part of what the app sent
    QVERIFY(m_sandbox->requests().size() == 2);
}

// A report is named by its account and its time: credited once, and a replay of it is
// answered as settled.
void TestSandboxPoints::finishReportIsCreditedOnce()
{
    const SignedIn me = signIn();
    const QString data = report("226", "50", kNow - 1000).encipher(kKey);
    const QString token = TestTokens::finish(kNow, me.session);

    const HttpResult first = finish(me.session, data, token);
    QCOMPARE(first.status, 200);
    QCOMPARE(first.json().value("point").toInteger(), qint64(50));
    QCOMPARE(first.json().value("isDouble").toInteger(), qint64(0));
    QCOMPARE(points(me.userId), qint64(50));
    QCOMPARE(m_sandbox->server().user(me.userId)->tasksCount, qint64(1));

    // A replay (its reply was lost, say) is settled with no points, sent again or resent.
    for (const bool resend : {false, true}) {
        // A replay carrying a newer token, sent plain and then with finish_type, is answered with
        // exactly point 0 and isDouble 0, and it neither adds points nor counts a task.
        const HttpResult again = finish(me.session, data, TestTokens::finish(kNow + 10, me.session), resend);
        QCOMPARE(again.status, 200);
        QCOMPARE(again.json(), QJsonObject({{"point", 0}, {"isDouble", 0}}));
    }
    QCOMPARE(points(me.userId), qint64(50));
    QCOMPARE(m_sandbox->server().user(me.userId)->tasksCount, qint64(1));
    // Another report cannot borrow a credited report's time.
    QCOMPARE(errorOf(finish(me.session, report("212", "50", kNow - 1000).encipher(kKey), token)), "user_task_error");
    // The same time in another account's report names another report.
    const SignedIn other = signIn("0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9");
    // The same time under the other device's account is a separate report, so it is credited 50 to
    // the other user and leaves me at 50.
    const QString othersData = report("226", "50", kNow - 1000, "0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9").encipher(kKey);
    const HttpResult others = finish(other.session, othersData, TestTokens::finish(kNow, other.session));
    QCOMPARE(others.json().value("point").toInteger(), qint64(50));
    QCOMPARE(points(me.userId), qint64(50));

    // the resent form of a new report is booked
    const HttpResult resent = finish(me.session, report("212", "30", kNow).encipher(kKey), token, true);
    QCOMPARE(resent.json().value("point").toInteger(), qint64(30));
    QCOMPARE(points(me.userId), qint64(80));
}

void TestSandboxPoints::finishReportRefusals_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("error");
    QTest::newRow("no session") << "no session"
                                << "session_error";
    QTest::newRow("token of another session") << "other session"
                                              << "token_error";
    QTest::newRow("expired token") << "expired token"
                                   << "token_error";
    QTest::newRow("token made with the login table") << "login table"
                                                     << "token_error";
    QTest::newRow("common token without the session digest") << "short token"
                                                             << "token_error";
    QTest::newRow("data not hex") << "not hex"
                                  << "user_task_error";
    QTest::newRow("data enciphered with another key") << "other key"
                                                      << "user_task_error";
    QTest::newRow("report of another device") << "other device"
                                              << "user_task_error";
    QTest::newRow("wall outside 211 to 230") << "wall"
                                             << "user_task_error";
    QTest::newRow("no points") << "zero points"
                               << "user_task_error";
    QTest::newRow("report dated two days ahead") << "future report"
                                                 << "user_task_error";
    QTest::newRow("report dated a month back") << "month-old report"
                                               << "user_task_error";
}

void TestSandboxPoints::finishReportRefusals()
{
    QFETCH(QString, fault);
    QFETCH(QString, error);

    const SignedIn me = signIn();
    const SignedIn other = signIn("0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9");
    QString session = me.session;
    // The defaults make a valid report. Each fault changes exactly one of session, token, key or
    // report field, so each row tests one check alone.
    QString token = TestTokens::finish(kNow, me.session);
    Sandbox::FinishReport r = report("226", "50", kNow);
    QByteArray key = kKey;

    if (fault == "no session")
        session.clear();
    else if (fault == "other session")
        token = TestTokens::finish(kNow, other.session);
    else if (fault == "expired token")
        token = TestTokens::finish(kNow - 2 * kDay, me.session);
    else if (fault == "login table")
        token = TestTokens::login(kNow) + Crypto::md5Hex(Crypto::md5Hex(me.session));
    else if (fault == "short token")
        token = TestTokens::common(kNow);
    else if (fault == "other key")
        key = "Zz9yY8xX";
    else if (fault == "other device")
        r.imei = "0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9";
    else if (fault == "wall")
        r.taskId = "231";
    else if (fault == "zero points")
        r.rewardPoint = "0";
    else if (fault == "future report")
        r.time = QString::number(kNow + 2 * kDay);
    else if (fault == "month-old report")
        r.time = QString::number(kNow - 31 * kDay);
    // The "zz" prefix puts non-hex characters in front of otherwise valid enciphered data.
    const QString data = fault == "not hex" ? QStringLiteral("zz%1").arg(r.encipher(key)) : r.encipher(key);

    const HttpResult reply = finish(session, data, token);
    QCOMPARE(reply.status, 200);
    QCOMPARE(errorOf(reply), error);
    // A refusal must credit neither the signing user nor the other account.
    QCOMPARE(points(me.userId), qint64(0));
    QCOMPARE(points(other.userId), qint64(0));
}

// Ages of 2 and 28 days are accepted here. 31 days back is refused in finishReportRefusals.
void TestSandboxPoints::keptBackReportOfTheSamePhoneIsCredited_data()
{
    QTest::addColumn<bool>("idReset");
    QTest::addColumn<qint64>("age");
    QTest::newRow("sent two days late") << false << 2 * kDay;
    QTest::newRow("sent four weeks late") << false << 28 * kDay;
    QTest::newRow("advertising identifier reset since") << true << qint64(0);
}

// A report kept back by the client (a failure, the device-change gate) is still its
// points: the same phone is known by its shared identifier, whatever its advertising id.
void TestSandboxPoints::keptBackReportOfTheSamePhoneIsCredited()
{
    QFETCH(bool, idReset);
    QFETCH(qint64, age);
    // Signing in with imsi A1B2C3, the same as the report's imsi, is what lets a report with
    // another imei be credited. In the refusal test, the "other device" case signs in with an
    // empty imsi.
    const SignedIn me = signIn(kDevice, "A1B2C3");
    Sandbox::FinishReport r = report("226", "50", kNow - age);
    if (idReset)
        r.imei = "0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9";
    const HttpResult reply = finish(me.session, r.encipher(kKey), TestTokens::finish(kNow, me.session));
    QCOMPARE(errorOf(reply), QString());
    QCOMPARE(points(me.userId), qint64(50));
}

void TestSandboxPoints::finishReportMadeByTheApp()
{
    TestEnv env;
    // The sandbox clock is set to the same start time that TestEnv uses, so the app-side token and
    // the report time fall within the server's window.
    m_sandbox->setNowMSecs(TestEnv::kStartMSecs);
    const SignedIn me = signIn();
    QVERIFY(QDir().mkpath(AppPaths::documents()));
    // The session is stored in the app's cookie file before getFinishToken is called below.
    QVERIFY(SecureFile::write(AppPaths::documentFile("kCookie.json"),
                              QJsonDocument(QJsonObject{{"JSESSIONID", me.session}}).toJson()));

    // The record is written with single quotes, as the app builds it. The time is
    // TestEnv::kStartMSecs.
    const QString record = QString("{'imei':'%1','imsi':'A1B2C3','android_id':'','phone_model':'iPhone U795',"
                                   "'task_id':'226','reward_point':'75','time':'%2'}")
                               .arg(kDevice)
                               .arg(TestEnv::kStartMSecs);
    const auto data = KorConfigDeviceInfo::desData(record.toUtf8(), AppConfig::instance().reportKey + me.userId,
                                                   KorConfigDeviceInfo::CCOperation::Encrypt);
    QVERIFY(data);
    const HttpResult r = finish(me.session, *data, KorConfigDeviceInfo::getFinishToken());
    QCOMPARE(errorOf(r), "");
    QCOMPARE(r.json().value("point").toInteger(), qint64(75));
    QCOMPARE(points(me.userId), qint64(75));
}

QTEST_GUILESS_MAIN(TestSandboxPoints)
#include "tst_sandbox_points.moc"
