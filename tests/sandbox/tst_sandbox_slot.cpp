// The slot machine's endpoint: only the four bets, the balance checked, the reels drawn by
// the server and paid by the rule of three or four alike; the store's sums saturate.
#include "SandboxFixture.h"
#include "SandboxTestClient.h"
#include "TestEnv.h"

#include "sandbox/SlotStore.h"
#include "sandbox/SqliteDb.h"
#include "sandbox/UserStore.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {
// Checks the slot machine at three levels: the prize rule on fixed reels, live spins through the
// HTTP client, and the store's settlement run directly on a scratch SQLite file. Live spins cannot
// choose their reels, so each reply is checked against SlotRules::prize for the symbols it drew
// and against both balances. Refused requests must leave the balances untouched. Each test starts
// from a fresh SandboxFixture set to kNow in init, so no account or session carries over from one
// row to the next.
constexpr qint64 kNow = TestEnv::kStartMSecs;
const QString kDevice = "6F1D2C3B-4A59-4E8D-9C21-7B3E5A6D8F90";
const QString kPointsShort = "您的可用Lumbi不够！";
const QString kBadBet = "下注金额不正确";

// Reads the reply's "error" field; a reply without one gives an empty string, which the spin test
// takes as success.
QString errorOf(const HttpResult &r) { return r.json().value("error").toString(); }
} // namespace

class TestSandboxSlot : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_sandbox = std::make_unique<SandboxFixture>();
        m_sandbox->setNowMSecs(kNow);
        m_client = std::make_unique<SandboxTestClient>(m_sandbox->port());
    }
    void cleanup()
    {
        // The client is dropped before the fixture whose port it was built on.
        m_client.reset();
        m_sandbox.reset();
    }

    void prizeRule_data();
    void prizeRule();
    void spinsAreDrawnAndSettled_data();
    void spinsAreDrawnAndSettled();
    void refusals_data();
    void refusals();
    void storeSumsSaturate();

private:
    // Posts the bet as the form field "point" with the session cookie; an empty session is sent as
    // it stands, which the no-session refusal row relies on.
    HttpResult spin(const QString &session, const QString &point)
    {
        return m_client->postForm(SandboxTestClient::api("users/yaoyaole"), ParamList{{"point", point}},
                                  cookieHeader(session));
    }

    std::unique_ptr<SandboxFixture> m_sandbox;
    std::unique_ptr<SandboxTestClient> m_client;
};

void TestSandboxSlot::prizeRule_data()
{
    QTest::addColumn<QList<int>>("reels");
    QTest::addColumn<qint64>("bet");
    QTest::addColumn<qint64>("prize");
    // Four alike pays four times the bet: 5000 gives 20000.
    QTest::newRow("four alike: four times") << QList<int>{1, 1, 1, 1} << qint64(5000) << qint64(20000);
    // Three alike pays twice the bet wherever the odd symbol sits, as the next two rows show too:
    // 10000 gives 20000 and 50000 gives 100000.
    QTest::newRow("three alike at the front") << QList<int>{2, 2, 2, 0} << qint64(10000) << qint64(20000);
    QTest::newRow("three alike apart") << QList<int>{3, 0, 3, 3} << qint64(50000) << qint64(100000);
    QTest::newRow("three alike at the back") << QList<int>{0, 2, 2, 2} << qint64(20000) << qint64(40000);
    // Two pairs win nothing.
    QTest::newRow("two pairs") << QList<int>{0, 1, 0, 1} << qint64(5000) << qint64(0);
    QTest::newRow("all different") << QList<int>{0, 1, 2, 3} << qint64(5000) << qint64(0);
    // Half the qint64 top times four would overflow, so the expected prize is the top itself.
    QTest::newRow("saturates") << QList<int>{1, 1, 1, 1} << std::numeric_limits<qint64>::max() / 2
                               << std::numeric_limits<qint64>::max();
}

void TestSandboxSlot::prizeRule()
{
    QFETCH(QList<int>, reels);
    QFETCH(qint64, bet);
    QFETCH(qint64, prize);
    QCOMPARE(Sandbox::SlotRules::prize(bet, reels), prize);
}

void TestSandboxSlot::spinsAreDrawnAndSettled_data()
{
    QTest::addColumn<QString>("point");
    QTest::newRow("5000") << "5000";
    QTest::newRow("10000") << "10000";
    QTest::newRow("20000") << "20000";
    QTest::newRow("50000") << "50000";
}

void TestSandboxSlot::spinsAreDrawnAndSettled()
{
    QFETCH(QString, point);
    // Each row's bet is one of the four amounts the endpoint accepts.
    const qint64 bet = point.toLongLong();
    const SignedIn me = m_client->visitorLogin(kDevice, "A1B2C3", kNow);
    // Credits twenty bets, so even twenty losing spins in a row are never refused for points.
    QVERIFY(m_sandbox->creditWall(me.userId, 212, bet * 20));
    // whatever the draw, every reply is four symbols paid by the rule, booked as the app books it
    for (int i = 0; i < 20; ++i) {
        const Sandbox::User before = m_sandbox->user(me.userId);
        const HttpResult r = spin(me.session, point);
        QCOMPARE(r.status, 200);
        QCOMPARE(errorOf(r), "");
        // The reels come back as one comma-separated string, such as "1,1,1,1".
        const QStringList data = r.json().value("data").toString().split(',');
        QCOMPARE(data.size(), 4);
        QList<int> reels;
        for (const QString &symbol : data) {
            QVERIFY(symbol == "0" || symbol == "1" || symbol == "2" || symbol == "3");
            reels << symbol.toInt();
        }
        // The prize is recomputed from the drawn reels, and the reply's point and both balances
        // must agree with it.
        const qint64 prize = Sandbox::SlotRules::prize(bet, reels);
        QCOMPARE(r.json().value("point").toInteger(), prize);
        QVERIFY(!r.json().value("title").toString().isEmpty());
        const Sandbox::User after = m_sandbox->user(me.userId);
        QCOMPARE(after.availablePointsCount, before.availablePointsCount - bet + prize);
        QCOMPARE(after.pointsCount, before.pointsCount - bet + prize);
        // A spin must not count as a task.
        QCOMPARE(after.tasksCount, before.tasksCount);
    }
}

void TestSandboxSlot::refusals_data()
{
    QTest::addColumn<QString>("point");
    QTest::addColumn<qint64>("balance");
    QTest::addColumn<bool>("session");
    QTest::addColumn<QString>("error");
    QTest::newRow("no session") << "5000" << qint64(100000) << false << "session_error";
    // Only the four amounts in their plain spelling are taken. Another amount, an empty value, a
    // leading zero, decimals or a sign each get the bad-bet text.
    QTest::newRow("another amount") << "6000" << qint64(100000) << true << kBadBet;
    QTest::newRow("no amount") << "" << qint64(100000) << true << kBadBet;
    QTest::newRow("leading zero") << "05000" << qint64(100000) << true << kBadBet;
    QTest::newRow("with decimals") << "5000.0" << qint64(100000) << true << kBadBet;
    QTest::newRow("negative") << "-5000" << qint64(100000) << true << kBadBet;
    // A balance one point below the bet is refused with the points-short text.
    QTest::newRow("short by one") << "50000" << qint64(49999) << true << kPointsShort;
}

void TestSandboxSlot::refusals()
{
    QFETCH(QString, point);
    QFETCH(qint64, balance);
    QFETCH(bool, session);
    QFETCH(QString, error);
    const SignedIn me = m_client->visitorLogin(kDevice, "A1B2C3", kNow);
    QVERIFY(m_sandbox->creditWall(me.userId, 212, balance));
    const Sandbox::User before = m_sandbox->user(me.userId);
    const HttpResult r = spin(session ? me.session : QString(), point);
    QCOMPARE(r.status, 200);
    // A refusal is a 200 reply whose whole body is the error, with no reels, point or title.
    QCOMPARE(r.json(), QJsonObject({{"error", error}}));
    const Sandbox::User after = m_sandbox->user(me.userId);
    // Neither balance moves on a refusal.
    QCOMPARE(after.availablePointsCount, before.availablePointsCount);
    QCOMPARE(after.pointsCount, before.pointsCount);
}

void TestSandboxSlot::storeSumsSaturate()
{
    // Runs the store without the HTTP server, on its own database in a temporary folder.
    QTemporaryDir dir;
    Sandbox::SqliteDb db;
    Sandbox::UserStore users{db};
    Sandbox::SlotStore slotStore{db};
    QVERIFY(dir.isValid() && db.open(dir.filePath("slot.sqlite"), nullptr) && users.createSchema());
    const auto u = users.create(Sandbox::User{});
    QVERIFY(u);
    constexpr qint64 kTop = std::numeric_limits<qint64>::max();
    {
        auto lock = db.lock();
        // Both balances are set directly to five below the top, a height that ordinary play would
        // take far too long to reach.
        auto s = db.prepare("UPDATE users SET available_points_count = ?2, points_count = ?2 WHERE id = ?1");
        QVERIFY(s.bind(1, u->id.toLongLong()).bind(2, kTop - 5).run());
    }
    // With a bet of 5000 and a prize of 20000, the net gain of 15000 would pass the top, so both
    // counts must stop at kTop.
    QCOMPARE(slotStore.play(u->id, 5000, 20000), Sandbox::SlotStore::Result::Played);
    Sandbox::User after = *users.byId(u->id);
    QCOMPARE(after.availablePointsCount, kTop);
    QCOMPARE(after.pointsCount, kTop);
    // An id with no user row gives NoUser rather than Played.
    QCOMPARE(slotStore.play("999999", 5000, 0), Sandbox::SlotStore::Result::NoUser);
}

QTEST_GUILESS_MAIN(TestSandboxSlot)
#include "tst_sandbox_slot.moc"
