// The home tab's endpoints: the announcement, the activity banners with their pictures, and
// the reward for the first login of a day.
#include "SandboxFixture.h"
#include "SandboxTestClient.h"
#include "TestEnv.h"

#include <QtTest>

namespace {

// Milliseconds in an hour. The day boundaries in the reward rows are counted from kNow in these
// units.
constexpr qint64 kNow = TestEnv::kStartMSecs; // Friday 2025-12-12, 20:00 China time
constexpr qint64 kHour = 3600LL * 1000;
const QString kDevice = "6F1D2C3B-4A59-4E8D-9C21-7B3E5A6D8F90";
const QString kImsi = "A1B2C3";

// The reply's "error" member as text. It is empty when the member is absent, so callers can test
// for success with isEmpty().
QString errorOf(const HttpResult &r) { return r.json().value("error").toString(); }

// Width and height from a PNG's header chunk.
QSize pngSize(const QByteArray &bytes)
{
    // A PNG starts with the eight-byte signature, and the header chunk's width and height end at
    // byte 24. Input that is not a PNG, or is shorter than that, gives an invalid QSize, and the
    // size check in the test then fails.
    if (!bytes.startsWith("\x89PNG\r\n\x1a\n") || bytes.size() < 24)
        return {};
    // Reads a big-endian 32-bit value at offset `at`. Each byte is cast to quint8 first, so a byte
    // of 0x80 or more does not sign-extend into the upper bits.
    const auto word = [&bytes](int at) {
        return (quint8(bytes[at]) << 24) | (quint8(bytes[at + 1]) << 16) | (quint8(bytes[at + 2]) << 8)
               | quint8(bytes[at + 3]);
    };
    // Width sits at offset 16 (8 signature bytes, 4 length bytes, 4 chunk-type bytes) and height
    // at 20. For example, the bytes 00 00 02 80 at offset 16 give a width of 640.
    return QSize(int(word(16)), int(word(20)));
}

} // namespace

// Each test function runs against a fresh sandbox server and client, so no points, tasks or bans
// carry over between rows.
class TestSandboxHome : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void announcement_data();
    void announcement();
    void bannersAndTheirPictures();
    void loginRewardOncePerDay_data();
    void loginRewardOncePerDay();
    void loginRewardRefusals_data();
    void loginRewardRefusals();

private:
    // Asks for the day's login reward with the device and SIM identifiers in the query and the
    // session as a cookie. Passing an empty imei or session lets the refusal rows leave out one
    // part at a time.
    HttpResult loginReward(const QString &session, const QString &imei = kDevice)
    {
        const ParamList params{{"imei", imei}, {"imsi", kImsi}};
        return m_client->get(SandboxTestClient::api("select/point/login?" + SandboxTestClient::encode(params)),
                             cookieHeader(session));
    }

    std::unique_ptr<SandboxFixture> m_sandbox;
    std::unique_ptr<SandboxTestClient> m_client;
};

void TestSandboxHome::init()
{
    m_sandbox = std::make_unique<SandboxFixture>();
    // The sandbox clock is set before any request, so sign-ins and rewards are stamped at kNow
    // unless a test moves it.
    m_sandbox->setNowMSecs(kNow);
    m_client = std::make_unique<SandboxTestClient>(m_sandbox->port());
}

void TestSandboxHome::cleanup()
{
    // The client goes first because it talks to the sandbox's port.
    m_client.reset();
    m_sandbox.reset();
}

void TestSandboxHome::announcement_data()
{
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<bool>("answered");
    // Only the phone platform value gets the announcement. Any other value, or no parameter at
    // all, gets the error text instead.
    QTest::newRow("phone client") << QByteArray("?mobie_type=ios") << true;
    QTest::newRow("other platform") << QByteArray("?mobie_type=android") << false;
    QTest::newRow("no platform") << QByteArray() << false;
}

void TestSandboxHome::announcement()
{
    QFETCH(QByteArray, query);
    QFETCH(bool, answered);
    // Public: no session needed.
    const HttpResult r = m_client->get(SandboxTestClient::api("announcement" + query));
    QCOMPARE(r.status, 200);
    if (!answered) {
        QCOMPARE(errorOf(r), "暂无公告");
        return;
    }
    // The expected reply is built from the default config rather than fixed strings, so a changed
    // announcement does not break the test. The timestamp must still parse in that exact format.
    const Sandbox::Config config = Sandbox::Config::defaults();
    QCOMPARE(r.json(), QJsonObject({{"title", config.announcementTitle},
                                    {"body", config.announcementBody},
                                    {"create_at", config.announcementCreatedAt}}));
    QVERIFY(QDateTime::fromString(config.announcementCreatedAt, "yyyy-MM-dd HH:mm:ss").isValid());
}

void TestSandboxHome::bannersAndTheirPictures()
{
    const HttpResult r = m_client->get(SandboxTestClient::api("taskActivity"));
    QCOMPARE(r.status, 200);
    const QJsonArray banners = r.array();
    QCOMPARE(banners.size(), 3);
    const QString host = QString("http://127.0.0.1:%1").arg(m_sandbox->port());
    QStringList pictures;
    for (int i = 0; i < banners.size(); ++i) {
        const QJsonObject banner = banners.at(i).toObject();
        // Banner links use the fixture's actual port and 1-based ids, so the first banner links to
        // id=1.
        QCOMPARE(banner.value("url").toString(), host + QString("/t2/huodong.jsp?id=%1").arg(i + 1));
        const QString picture = banner.value("picture").toString();
        QVERIFY2(picture.startsWith(host + "/"), qPrintable(picture));
        pictures << picture;
        // the page a tap opens is served too
        QCOMPARE(m_client->get(banner.value("url").toString().mid(host.size()).toLatin1() + "&userId=1").status, 200);
    }
    // Building a set from the URLs checks that the three banners use three different pictures, not
    // one picture three times.
    QCOMPARE(QSet<QString>(pictures.begin(), pictures.end()).size(), 3);
    for (const QString &picture : std::as_const(pictures)) {
        const HttpResult image = m_client->get(picture.mid(host.size()).toLatin1());
        QCOMPARE(image.status, 200);
        QCOMPARE(image.header("Content-Type"), "image/png");
        // Drawn at twice the carousel's 320 x 125 points.
        QCOMPARE(pngSize(image.body), QSize(640, 250));
    }
}

void TestSandboxHome::loginRewardOncePerDay_data()
{
    QTest::addColumn<qint64>("at");
    QTest::addColumn<qint64>("againAt");
    QTest::addColumn<qint64>("points");
    QTest::addColumn<int>("isDouble");
    QTest::addColumn<qint64>("pointsAgain");
    // Starting at 20:00 China time, 3 h 59 m later is still the same day and gets nothing. At +4 h
    // it is midnight, a new day, and the full reward is paid again. Starting 48 hours after the
    // Friday lands on the Sunday, which pays 2000 with isDouble 1, and a second ask two hours
    // later the same day gets 0.
    QTest::newRow("same day") << kNow << kNow + 3 * kHour + 59 * 60 * 1000 << qint64(1000) << 0 << qint64(0);
    QTest::newRow("next day, China time") << kNow << kNow + 4 * kHour << qint64(1000) << 0 << qint64(1000);
    QTest::newRow("the doubled Sunday") << kNow + 48 * kHour << kNow + 50 * kHour << qint64(2000) << 1 << qint64(0);
}

void TestSandboxHome::loginRewardOncePerDay()
{
    QFETCH(qint64, at);
    QFETCH(qint64, againAt);
    QFETCH(qint64, points);
    QFETCH(int, isDouble);
    QFETCH(qint64, pointsAgain);
    // Hours apart no session lives on: the phone signs in again, which is when it asks.
    m_sandbox->setNowMSecs(at);
    const SignedIn visitor = m_client->visitorLogin(kDevice, kImsi, at);
    QVERIFY(!visitor.session.isEmpty());
    // The user record is snapshotted before the reward, so each check compares a delta instead of
    // absolute counts.
    const Sandbox::User before = m_sandbox->user(visitor.userId);
    HttpResult r = loginReward(visitor.session);
    QCOMPARE(r.json(), QJsonObject({{"point", points}, {"isDouble", isDouble}}));
    QCOMPARE(m_sandbox->user(visitor.userId).availablePointsCount, before.availablePointsCount + points);
    QCOMPARE(m_sandbox->user(visitor.userId).pointsCount, before.pointsCount + points);
    // A paid reward also counts as one finished task.
    QCOMPARE(m_sandbox->user(visitor.userId).tasksCount, before.tasksCount + 1);

    m_sandbox->setNowMSecs(againAt);
    const SignedIn again = m_client->visitorLogin(kDevice, kImsi, againAt);
    // Signing in again from the same device must reach the same account, otherwise the
    // once-per-day rule would not be exercised.
    QCOMPARE(again.userId, visitor.userId);
    r = loginReward(again.session);
    // The repeat never reports a doubled reward in these rows, even on the doubled Sunday, where
    // it pays nothing.
    QCOMPARE(r.json(), QJsonObject({{"point", pointsAgain}, {"isDouble", 0}}));
    QCOMPARE(m_sandbox->user(visitor.userId).availablePointsCount, before.availablePointsCount + points + pointsAgain);
}

void TestSandboxHome::loginRewardRefusals_data()
{
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("error");
    QTest::newRow("no session") << "no session"
                                << "session_error";
    QTest::newRow("no device") << "no imei"
                               << "user_task_error";
    QTest::newRow("banned account") << "banned"
                                    << "user_task_error";
}

void TestSandboxHome::loginRewardRefusals()
{
    QFETCH(QString, refusal);
    QFETCH(QString, error);
    const SignedIn visitor = m_client->visitorLogin(kDevice, kImsi, kNow);
    const qint64 start = m_sandbox->user(visitor.userId).availablePointsCount;
    if (refusal == "banned")
        QVERIFY(m_sandbox->banUser(visitor.userId));
    const HttpResult r =
        loginReward(refusal == "no session" ? QString() : visitor.session, refusal == "no imei" ? QString() : kDevice);
    QCOMPARE(errorOf(r), error);
    // No refusal may credit points.
    QCOMPARE(m_sandbox->user(visitor.userId).availablePointsCount, start);
    // A refusal spends nothing: the day's reward is still there.
    if (refusal == "no imei")
        QCOMPARE(loginReward(visitor.session).json().value("point").toInteger(), 1000);
}

QTEST_MAIN(TestSandboxHome)
#include "tst_sandbox_home.moc"
