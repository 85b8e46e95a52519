// A request that carries an idempotency key acts once per account and key; a repeat gets the
// first reply. A scripted lost reply lets the endpoint act and resets the connection.
#include "SandboxFixture.h"
#include "SandboxTestClient.h"
#include "TestEnv.h"

#include "protocol/ProtocolDefaults.h"

#include <QtTest>

namespace {

constexpr qint64 kNow = TestEnv::kStartMSecs;
constexpr qint64 kHour = 3600LL * 1000;
const QString kDevice = "6F1D2C3B-4A59-4E8D-9C21-7B3E5A6D8F90";
const QString kOtherDevice = "0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9";
constexpr qint64 kPrice = 100000; // item "11"

} // namespace

class TestSandboxIdempotency : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void repeatedKeyActsOnce_data();
    void repeatedKeyActsOnce();
    void keysBelongToOneAccount();
    void keyReusedForAnotherEndpointIsRefused();
    void overlongKeyIsRefused();
    void lostReplyResetsTheConnectionAfterTheEndpointActed();

private:
    HttpResult order(const SignedIn &me, const QByteArray &key)
    {
        const ParamList params{
            {"withdraw[imei]", kDevice}, {"withdraw[account]", "123456789"}, {"withdraw[withdraw_type]", "11"}};
        HeaderList headers = cookieHeader(me.session);
        if (!key.isNull())
            headers.append(qMakePair(QByteArray(Protocol::kIdempotencyKeyHeader), key));
        return m_client->postForm(SandboxTestClient::api("withdraws"), params, headers);
    }
    qint64 available(const SignedIn &me) { return m_sandbox->server().availablePoints(me.userId).value_or(-1); }
    SignedIn richVisitor(const QString &imei)
    {
        const SignedIn me = m_client->visitorLogin(imei, "A1B2C3", kNow);
        m_sandbox->creditWall(me.userId, 212, 10 * kPrice);
        return me;
    }

    std::unique_ptr<SandboxFixture> m_sandbox;
    std::unique_ptr<SandboxTestClient> m_client;
};

void TestSandboxIdempotency::init()
{
    m_sandbox = std::make_unique<SandboxFixture>();
    m_sandbox->setNowMSecs(kNow);
    m_client = std::make_unique<SandboxTestClient>(m_sandbox->port());
}

void TestSandboxIdempotency::cleanup()
{
    m_client.reset();
    m_sandbox.reset();
}

void TestSandboxIdempotency::repeatedKeyActsOnce_data()
{
    QTest::addColumn<QByteArray>("firstKey");
    QTest::addColumn<QByteArray>("secondKey");
    QTest::addColumn<qint64>("laterMSecs");
    QTest::addColumn<int>("orders");

    QTest::newRow("same key") << QByteArray("k-1") << QByteArray("k-1") << qint64(0) << 1;
    QTest::newRow("same key a day less a minute later")
        << QByteArray("k-1") << QByteArray("k-1") << 24 * kHour - 60000 << 1;
    QTest::newRow("same key after a day") << QByteArray("k-1") << QByteArray("k-1") << 24 * kHour << 2;
    QTest::newRow("other key") << QByteArray("k-1") << QByteArray("k-2") << qint64(0) << 2;
    QTest::newRow("no key") << QByteArray() << QByteArray() << qint64(0) << 2;
    QTest::newRow("empty key") << QByteArray("") << QByteArray("") << qint64(0) << 2;
}

void TestSandboxIdempotency::repeatedKeyActsOnce()
{
    QFETCH(QByteArray, firstKey);
    QFETCH(QByteArray, secondKey);
    QFETCH(qint64, laterMSecs);
    QFETCH(int, orders);

    const SignedIn me = richVisitor(kDevice);
    const qint64 before = available(me);
    const HttpResult first = order(me, firstKey);
    QCOMPARE(first.status, 200);
    QVERIFY(!first.json().contains("error"));

    m_sandbox->setNowMSecs(kNow + laterMSecs);
    const SignedIn again = laterMSecs ? m_client->visitorLogin(kDevice, "A1B2C3", kNow + laterMSecs) : me;
    const HttpResult second = order(again, secondKey);
    QCOMPARE(second.status, 200);
    QVERIFY(!second.json().contains("error"));
    if (orders == 1)
        QCOMPARE(second.body, first.body);
    QCOMPARE(m_sandbox->server().ordersOf(me.userId).size(), orders);
    QCOMPARE(available(me), before - orders * kPrice);
}

void TestSandboxIdempotency::keysBelongToOneAccount()
{
    const SignedIn me = richVisitor(kDevice);
    const SignedIn other = richVisitor(kOtherDevice);
    QVERIFY(!order(me, "shared").json().contains("error"));
    QVERIFY(!order(other, "shared").json().contains("error"));
    QCOMPARE(m_sandbox->server().ordersOf(me.userId).size(), 1);
    QCOMPARE(m_sandbox->server().ordersOf(other.userId).size(), 1);
}

void TestSandboxIdempotency::keyReusedForAnotherEndpointIsRefused()
{
    const SignedIn me = richVisitor(kDevice);
    QVERIFY(!order(me, "k-1").json().contains("error"));
    const qint64 before = available(me);
    const ParamList params{{"phone_model", "ios"},
                           {"imsi", "A1B2C3"},
                           {"imei", kDevice},
                           {"taskId", "597"},
                           {"token", TestTokens::finish(kNow, me.session)}};
    HeaderList headers = cookieHeader(me.session);
    headers.append(qMakePair(QByteArray(Protocol::kIdempotencyKeyHeader), QByteArray("k-1")));
    const HttpResult share = m_client->postForm(SandboxTestClient::api("finish_user_task_sharewx"), params, headers);
    QCOMPARE(share.status, 422);
    QVERIFY(share.json().contains("error"));
    QCOMPARE(available(me), before);
}

void TestSandboxIdempotency::overlongKeyIsRefused()
{
    const SignedIn me = richVisitor(kDevice);
    QCOMPARE(order(me, QByteArray(201, 'k')).status, 400);
    QVERIFY(m_sandbox->server().ordersOf(me.userId).isEmpty());
    QVERIFY(!order(me, QByteArray(200, 'k')).json().contains("error"));
}

void TestSandboxIdempotency::lostReplyResetsTheConnectionAfterTheEndpointActed()
{
    const SignedIn me = richVisitor(kDevice);
    const qint64 before = available(me);
    m_sandbox->script("withdraws", Sandbox::ScriptedReply::lostAfterEndpointRuns());
    const HttpResult lost = order(me, "k-lost");
    QCOMPARE(lost.status, 0); // no status line at all
    QCOMPARE(m_sandbox->server().ordersOf(me.userId).size(), 1);
    QCOMPARE(available(me), before - kPrice);

    // the resend with the same key gets the endpoint's own reply and moves nothing more
    const HttpResult resent = order(me, "k-lost");
    QCOMPARE(resent.status, 200);
    QVERIFY(!resent.json().contains("error"));
    QCOMPARE(m_sandbox->server().ordersOf(me.userId).size(), 1);
    QCOMPARE(available(me), before - kPrice);
}

QTEST_GUILESS_MAIN(TestSandboxIdempotency)
#include "tst_sandbox_idempotency.moc"
