// The signed-in user's record on demand: "users/refresh".
#include "SandboxFixture.h"
#include "SandboxTestClient.h"
#include "TestEnv.h"

#include <QtTest>

namespace {
// Checks that a GET to users/refresh with a session cookie returns the whole user record the
// server holds, for both a member and a visitor. It also checks that a missing, unknown, ended or
// banned session gets only an error object. Each row gets a fresh sandbox with its clock pinned to
// kNow and a client bound to that sandbox's port. The refresh helper is the only way the tests
// reach the endpoint.
constexpr qint64 kNow = TestEnv::kStartMSecs;
const QString kDevice = "6F1D2C3B-4A59-4E8D-9C21-7B3E5A6D8F90";
const QString kMobile = "13800000009";
const QString kPassword = "secret9";
} // namespace

class TestSandboxRefresh : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // The sandbox is built first because the client needs its port. The clock is set before
        // any login, so the kNow passed to each login matches the server's time.
        m_sandbox = std::make_unique<SandboxFixture>();
        m_sandbox->setNowMSecs(kNow);
        m_client = std::make_unique<SandboxTestClient>(m_sandbox->port());
    }
    void cleanup()
    {
        // The client is released before the sandbox it connects to.
        m_client.reset();
        m_sandbox.reset();
    }

    void wholeRecordAsLoginGivesIt_data();
    void wholeRecordAsLoginGivesIt();
    void needsALiveSession_data();
    void needsALiveSession();

private:
    // The session travels only as a cookie; the "no cookie" row passes an empty string through
    // here.
    HttpResult refresh(const QString &session)
    {
        return m_client->get(SandboxTestClient::api("users/refresh"), cookieHeader(session));
    }

    std::unique_ptr<SandboxFixture> m_sandbox;
    std::unique_ptr<SandboxTestClient> m_client;
};

void TestSandboxRefresh::wholeRecordAsLoginGivesIt_data()
{
    QTest::addColumn<bool>("visitor");
    QTest::newRow("member: mobile and password digest included") << false;
    QTest::newRow("visitor: both empty") << true;
}

void TestSandboxRefresh::wholeRecordAsLoginGivesIt()
{
    QFETCH(bool, visitor);
    // Only the member row needs an account beforehand; the visitor row logs in by device alone.
    if (!visitor)
        QVERIFY(m_sandbox->createUser(kMobile, kPassword, kDevice));
    const SignedIn me =
        visitor ? m_client->visitorLogin(kDevice, "A1B2C3", kNow) : m_client->memberLogin(kMobile, kPassword, kNow);
    QVERIFY(!me.session.isEmpty());
    // Points booked since the login show up.
    QVERIFY(m_sandbox->creditWall(me.userId, 212, 3000));
    const HttpResult r = refresh(me.session);
    QCOMPARE(r.status, 200);
    const QJsonObject record = r.json();
    // Comparing the whole object with the server's own toRecord covers every field; the checks
    // that follow pin the key ones.
    QCOMPARE(record, m_sandbox->server().user(me.userId)->toRecord());
    QCOMPARE(record.value("id").toString(), me.userId);
    QCOMPARE(record.value("available_points_count").toInteger(), 3000);
    QCOMPARE(record.value("mobile").toString(), visitor ? QString() : kMobile);
    // A member's digest; a visitor's key of its own for its game pages.
    QCOMPARE(record.value("password").toString(), m_sandbox->server().user(me.userId)->signOnKey());
    // The key is 32 characters long for both the member and the visitor row.
    QCOMPARE(record.value("password").toString().size(), 32);
    // No new session: the client keeps its cookie.
    QVERIFY(r.sessionCookie().isEmpty());
}

void TestSandboxRefresh::needsALiveSession_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("error");
    QTest::newRow("no cookie") << "none"
                               << "session_error";
    QTest::newRow("unknown session") << "unknown"
                                     << "session_error";
    QTest::newRow("ended by the server") << "expired"
                                         << "session_error";
    QTest::newRow("banned account") << "banned"
                                    << "帐号被封";
}

void TestSandboxRefresh::needsALiveSession()
{
    QFETCH(QString, how);
    QFETCH(QString, error);
    // Every row starts from a live visitor session and then breaks it in one way.
    SignedIn me = m_client->visitorLogin(kDevice, "A1B2C3", kNow);
    if (how == "none")
        me.session.clear();
    else if (how == "unknown")
        me.session = QString(32, 'F');
    else if (how == "expired")
        m_sandbox->server().expireSessions(me.userId);
    else if (how == "banned")
        QVERIFY(m_sandbox->server().banUser(me.userId));
    const HttpResult r = refresh(me.session);
    // Refusals still come back with status 200. The error is carried only in the body, as an
    // object with a single "error" key.
    QCOMPARE(r.status, 200);
    QCOMPARE(r.json(), QJsonObject({{"error", error}}));
}

QTEST_MAIN(TestSandboxRefresh)
#include "tst_sandbox_refresh.moc"
