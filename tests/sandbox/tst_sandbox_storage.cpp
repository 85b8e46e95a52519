// The sandbox's SQLite connection: statements kept for reuse, sums that stop at the ends of
// the range, the data folder kept from other users, and queries that find their rows through an
// index however many accounts the store holds.
#include "sandbox/ApiTypes.h"
#include "sandbox/Config.h"
#include "sandbox/Service.h"
#include "sandbox/SqliteDb.h"

#include "protocol/DailyRewards.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <limits>

namespace {
// Tests Sandbox::SqliteDb and the Service built on it. Prepared statements are cached by their SQL
// text and handed out reset, and a statement still stepping gets a separate copy when the same
// text is prepared again. The connection's sat_add and sat_sum clamp to the qint64 range, and
// Service::open creates the data folder and database file for the owner only. In the index test, a
// row's operation runs against a Service, and then every cached statement is passed through
// queryPlan and wholeTableStep. Every prepare here runs while a db.lock() guard is held.
constexpr qint64 kTop = std::numeric_limits<qint64>::max();
constexpr qint64 kBottom = std::numeric_limits<qint64>::min();
constexpr QFileDevice::Permissions kOwnerOnly =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// Masking out the user bits lets the result be compared directly with kOwnerOnly.
QFileDevice::Permissions modeOf(const QString &path)
{
    // the "user" bits repeat the owner's for our own files
    return QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
}

// The accounts a request works on.
struct Accounts {
    QString member;
    QString mobile;
    QString visitor;
    QString imei;
    QString session;
    // A fixed instant in milliseconds since the epoch. day is derived from it once, at
    // construction, so setting now later leaves day unchanged.
    qint64 now = 1'700'000'000'000;
    Sandbox::DailyStore::Day day = Sandbox::DailyStore::dayOf(now);
};
using Operation = std::function<void(Sandbox::Service &, const Accounts &)>;

// Runs EXPLAIN QUERY PLAN on the SQL and collects column 3 of each row, the detail text such as
// "SCAN t" or "SEARCH users USING INDEX ...".
QStringList queryPlan(Sandbox::SqliteDb &db, const QString &sql)
{
    auto lock = db.lock();
    const QByteArray explain = "EXPLAIN QUERY PLAN " + sql.toUtf8();
    auto s = db.prepare(explain.constData());
    QStringList plan;
    // A statement that cannot be explained yields a single placeholder step instead of a plan.
    if (!s.isValid())
        return {"cannot explain"};
    while (s.next())
        plan.append(s.textAt(3));
    return plan;
}

// The step of a query plan that reads a whole table, empty when none does: a scan of a table
// (a subquery's rows count as its own steps), and where the query walks an index in the order it
// asks for and stops at its LIMIT, a sort (which would have to read every row first).
QString wholeTableStep(const QStringList &plan, bool walksInOrder)
{
    // First gathers the names SQLite gives subqueries in CO-ROUTINE and MATERIALIZE steps, so that
    // reading their results is not taken for a table scan.
    QStringList subqueries;
    for (const QString &step : plan)
        for (const QString &kind : {QStringLiteral("CO-ROUTINE "), QStringLiteral("MATERIALIZE ")})
            if (step.startsWith(kind))
                subqueries.append(step.mid(kind.size()));
    for (const QString &step : plan) {
        // In ordered mode, a temporary B-tree for ORDER BY means the rows were sorted rather than
        // walked in index order, so that step is reported.
        if (walksInOrder && step.startsWith("USE TEMP B-TREE") && step.contains("ORDER BY"))
            return step;
        if (!step.startsWith("SCAN "))
            continue;
        // The second word is the scanned name: for "SCAN users" it is users. A parenthesised name
        // or CONSTANT is not a stored table.
        const QString what = step.section(' ', 1, 1);
        if (what.startsWith('(') || what == "CONSTANT" || subqueries.contains(what))
            continue;
        // Outside ordered mode any remaining table scan is reported. In ordered mode a scan is
        // allowed, since reading from the top and stopping at LIMIT touches only the returned
        // rows.
        if (!walksInOrder)
            return step;
    }
    return {};
}
} // namespace

// Registers the callable type so QTest data rows can carry operations.
Q_DECLARE_METATYPE(Operation)

class TestSandboxStorage : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void statementsAreCompiledOnce();
    void nestedUseGetsItsOwnStatement();
    void statementsOfAClosedConnectionAreLetGo();
    void saturatingAdd_data();
    void saturatingAdd();
    void saturatingSum_data();
    void saturatingSum();
    void dataFolderIsOwnerOnly_data();
    void dataFolderIsOwnerOnly();
    void requestQueriesFindTheirRowsThroughAnIndex_data();
    void requestQueriesFindTheirRowsThroughAnIndex();

private:
    QTemporaryDir m_dir;
    // Reopened in init on a file in m_dir, which lives as long as the test object, so the file
    // persists across test functions while table t is dropped and recreated.
    std::unique_ptr<Sandbox::SqliteDb> m_db;
};

void TestSandboxStorage::init()
{
    m_db = std::make_unique<Sandbox::SqliteDb>();
    QString error;
    QVERIFY2(m_db->open(m_dir.filePath("test.sqlite"), &error), qPrintable(error));
    // Dropping t first gives each test an empty table even though the file is reused.
    QVERIFY(m_db->exec("DROP TABLE IF EXISTS t; CREATE TABLE t (k INTEGER, v INTEGER)"));
}

void TestSandboxStorage::cleanup() { m_db.reset(); }

void TestSandboxStorage::statementsAreCompiledOnce()
{
    auto lock = m_db->lock();
    // compileCount counts statements the connection has compiled, so five prepares of one SQL text
    // must add exactly one.
    const int before = m_db->compileCount();
    for (qint64 i = 0; i < 5; ++i) {
        auto s = m_db->prepare("INSERT INTO t (k, v) VALUES (?1, ?2)");
        QVERIFY(s.bind(1, i).bind(2, i * 10).run());
    }
    QCOMPARE(m_db->compileCount(), before + 1);
    // handed out again reset and without the last bindings
    auto count = m_db->prepare("SELECT COUNT(*), SUM(v) FROM t");
    QVERIFY(count.next());
    QCOMPARE(count.intAt(0), qint64(5));
    QCOMPARE(count.intAt(1), qint64(100));
    auto unbound = m_db->prepare("INSERT INTO t (k, v) VALUES (?1, ?2)");
    QVERIFY(unbound.bind(1, qint64(9)).run()); // ?2 left unbound: NULL, not the 40 of the last use
    auto nulls = m_db->prepare("SELECT COUNT(*) FROM t WHERE v IS NULL");
    QVERIFY(nulls.next());
    // Only the row from the partly bound insert has a NULL v.
    QCOMPARE(nulls.intAt(0), qint64(1));
}

// A query still stepping through its rows while the same SQL runs inside its loop.
void TestSandboxStorage::nestedUseGetsItsOwnStatement()
{
    auto lock = m_db->lock();
    QVERIFY(m_db->exec("INSERT INTO t (k, v) VALUES (1, 10), (1, 11), (2, 20), (2, 21), (2, 22)"));
    const char *byKey = "SELECT v FROM t WHERE k = ?1 ORDER BY v";
    QList<qint64> outer, inner;
    {
        // The outer statement stays mid-step while the same text is prepared inside the loop, so
        // the cache must hand out a second statement rather than reset the one in use.
        auto rows = m_db->prepare(byKey);
        rows.bind(1, qint64(2));
        while (rows.next()) {
            outer.append(rows.intAt(0));
            auto nested = m_db->prepare(byKey);
            nested.bind(1, qint64(1));
            while (nested.next())
                inner.append(nested.intAt(0));
        }
    }
    QCOMPARE(outer, QList<qint64>({20, 21, 22}));
    // The inner query runs once per outer row, giving 10 and 11 three times over.
    QCOMPARE(inner, QList<qint64>({10, 11, 10, 11, 10, 11}));
    const int compiled = m_db->compileCount();
    {
        // Two handles of the same text alive at once are served from the cache, without a new
        // compile.
        auto a = m_db->prepare(byKey);
        auto b = m_db->prepare(byKey);
    }
    QCOMPARE(m_db->compileCount(), compiled); // both kept from the nested use
}

void TestSandboxStorage::statementsOfAClosedConnectionAreLetGo()
{
    {
        auto lock = m_db->lock();
        auto open = m_db->prepare("SELECT 1");
        QVERIFY(open.next());
        m_db->close(); // the statement ends after its connection
    }
    QString error;
    // Reopening the same file must give a working connection, with nothing left over from the
    // statements of the closed one.
    QVERIFY(m_db->open(m_dir.filePath("test.sqlite"), &error));
    auto lock = m_db->lock();
    auto again = m_db->prepare("SELECT 2");
    QVERIFY(again.next());
    QCOMPARE(again.intAt(0), qint64(2));
}

void TestSandboxStorage::saturatingAdd_data()
{
    QTest::addColumn<qint64>("a");
    QTest::addColumn<qint64>("b");
    QTest::addColumn<qint64>("sum");
    QTest::newRow("inside the range") << qint64(40) << qint64(2) << qint64(42);
    QTest::newRow("exactly the top") << kTop - 1 << qint64(1) << kTop;
    // (kTop/2+1)*2 is kTop+1, one past the top, so the sum clamps to kTop.
    QTest::newRow("past the top") << kTop / 2 + 1 << kTop / 2 + 1 << kTop;
    QTest::newRow("past the bottom") << kBottom << qint64(-1) << kBottom;
    // Clamping happens only at the ends; a step down from the top subtracts normally.
    QTest::newRow("down from the top") << kTop << qint64(-5) << kTop - 5;
}

void TestSandboxStorage::saturatingAdd()
{
    QFETCH(qint64, a);
    QFETCH(qint64, b);
    QFETCH(qint64, sum);
    auto lock = m_db->lock();
    // sat_add is a SQL function on the connection; each row checks the clamped value and that its
    // type stays integer rather than real.
    auto s = m_db->prepare("SELECT sat_add(?1, ?2), typeof(sat_add(?1, ?2))");
    s.bind(1, a).bind(2, b);
    QVERIFY(s.next());
    QCOMPARE(s.intAt(0), sum);
    QCOMPARE(s.textAt(1), "integer");
}

void TestSandboxStorage::saturatingSum_data()
{
    QTest::addColumn<QList<qint64>>("values");
    QTest::addColumn<qint64>("sum");
    QTest::newRow("small") << QList<qint64>{1, 2, 3} << qint64(6);
    // kTop plus 6 clamps to kTop.
    QTest::newRow("past the top") << QList<qint64>{kTop, 1, 5} << kTop;
    QTest::newRow("past the bottom") << QList<qint64>{kBottom, -1} << kBottom;
}

void TestSandboxStorage::saturatingSum()
{
    QFETCH(QList<qint64>, values);
    QFETCH(qint64, sum);
    auto lock = m_db->lock();
    for (const qint64 v : std::as_const(values)) {
        auto insert = m_db->prepare("INSERT INTO t (k, v) VALUES (1, ?1)");
        QVERIFY(insert.bind(1, v).run());
    }
    // No row has k = 99, since every insert used k = 1, so the subquery aggregates over nothing.
    auto s = m_db->prepare("SELECT sat_sum(v), (SELECT sat_sum(v) FROM t WHERE k = 99) IS NULL FROM t");
    QVERIFY(s.next());
    QCOMPARE(s.intAt(0), sum);
    QCOMPARE(s.intAt(1), qint64(1)); // no rows: NULL, as SUM
}

void TestSandboxStorage::dataFolderIsOwnerOnly_data()
{
    QTest::addColumn<bool>("exists");
    QTest::newRow("new folder and parent") << false;
    // An existing folder with group and other read and search bits must lose them when the service
    // opens.
    QTest::newRow("folder left open by an older run") << true;
}

void TestSandboxStorage::dataFolderIsOwnerOnly()
{
    QFETCH(bool, exists);
    QTemporaryDir root;
    const QString parent = root.filePath("sandbox");
    const QString data = parent + "/data";
    if (exists) {
        QVERIFY(QDir().mkpath(data));
        QVERIFY(QFile::setPermissions(data, kOwnerOnly | QFileDevice::ReadGroup | QFileDevice::ExeGroup
                                                | QFileDevice::ReadOther | QFileDevice::ExeOther));
    }
    Sandbox::Config config = Sandbox::Config::defaults();
    config.dataDir = data;
    // Service::open is what creates the folders and the database file here.
    Sandbox::Service service(config);
    QString error;
    QVERIFY2(service.open(&error), qPrintable(error));
    QCOMPARE(modeOf(data), kOwnerOnly);
    // The parent is checked only when the service had to create it.
    if (!exists)
        QCOMPARE(modeOf(parent), kOwnerOnly);
    // The database file itself gets read and write for the owner only, without the execute bit.
    QCOMPARE(modeOf(data + "/sandbox.sqlite"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    service.close();
}

void TestSandboxStorage::requestQueriesFindTheirRowsThroughAnIndex_data()
{
    using namespace Sandbox;
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<bool>("walksInOrder"); // a list read from its top: an ordered walk that stops is no scan
    // Each operation calls the store methods behind one kind of request, so that their statements
    // land in the cache. A failing QVERIFY inside a lambda only returns from the lambda, though it
    // still marks the test failed.
    QTest::newRow("member login") << Operation([](Service &s, const Accounts &a) {
        QVERIFY(s.users().byMobile(a.mobile));
        QVERIFY(s.loginGuard().spendToken("token", a.now, 60000));
        QVERIFY(!s.sessions().open(a.member, a.now).isEmpty());
    }) << false;
    QTest::newRow("visitor login") << Operation([](Service &s, const Accounts &a) {
        QVERIFY(s.users().visitorByImei(a.imei));
        QVERIFY(s.users().byId(a.member));
        User fresh;
        fresh.imei = "INVITED-DEVICE";
        fresh.referer = a.member;
        const auto created = s.users().create(fresh);
        QVERIFY(created);
        QVERIFY(s.users().recordReferral(a.member, created->id, a.now));
    }) << false;
    QTest::newRow("password and profile") << Operation([](Service &s, const Accounts &a) {
        QVERIFY(s.users().setPasswordDigest(a.member, "0123456789ABCDEF0123456789ABCDEF"));
        s.sessions().expire(a.member, a.session);
        QVERIFY(s.users().setProfile(a.member, "nick", "10001", "pay@example.com"));
        User bound = *s.users().byId(a.visitor);
        bound.mobile = "13900000002";
        QCOMPARE(s.users().bindMobile(bound), UserStore::BindResult::Bound);
        s.users().invitees(a.member);
    }) << false;
    QTest::newRow("sessions") << Operation([](Service &s, const Accounts &a) {
        QVERIFY(s.sessions().firstLive({a.session}, a.now, 60000));
        QCOMPARE(s.sessions().liveOf(a.member, a.now, 60000), QStringList{a.session});
        QVERIFY(s.sessions().end(a.session));
    }) << false;
    QTest::newRow("wall points") << Operation([](Service &s, const Accounts &a) {
        QVERIFY(s.points().creditWall(a.member, 211, 300, false, a.now));
        QCOMPARE(s.points().takeWallCredits(a.member, 211).points, 300);
        QCOMPARE(s.points().creditReport(a.member, "1", 226, 5, a.now), PointStore::ReportResult::Credited);
        QVERIFY(s.points().creditTask(a.member, "task", 5, a.now));
        s.points().earnedBetween(a.member, a.day.startMSecs, a.day.endMSecs);
        s.points().finishedTasks(a.member);
    }) << false;
    QTest::newRow("exchange") << Operation([](Service &s, const Accounts &a) {
        Order order;
        order.userId = a.member;
        order.itemId = "11";
        order.itemName = "reward";
        order.account = "account";
        order.price = 10;
        order.status = "8";
        QCOMPARE(s.orders().place(order, a.now), OrderStore::PlaceResult::Placed);
        QCOMPARE(s.orders().ofUser(a.member).size(), 1);
        QCOMPARE(s.orders().grantShareReward(a.member, 5, a.now), OrderStore::ShareResult::Granted);
        s.orders().shareRewardsBetween(a.member, a.day.startMSecs, a.day.endMSecs);
        QCOMPARE(s.loginRewards().claim(a.member, a.day.name, 5, false, a.now),
                 LoginRewardStore::ClaimResult::Credited);
    }) << false;
    QTest::newRow("daily") << Operation([](Service &s, const Accounts &a) {
        QCOMPARE(s.daily().signIn(a.member, a.day, 5), DailyStore::Outcome::Granted);
        s.daily().claimGift(a.member, Protocol::kLevelGifts.front());
        s.daily().claimedGiftTasks(a.member);
        QVERIFY(s.daily().noteActivity(a.member, a.day, "shake"));
        s.daily().liveness(a.member, a.day);
        s.daily().claimLiveness(a.member, a.day, 5);
        qint64 granted = 0;
        QCOMPARE(s.daily().bindReferer(a.visitor, a.member, a.day, &granted), DailyStore::Outcome::Granted);
        s.daily().taskPointsOf(a.member, a.day);
        s.daily().spreadOf(a.member, a.day);
        s.daily().taskBoard(a.day, 50); // the day's rows, then sorted
        s.daily().spreadBoard(a.day, 50);
    }) << false;
    QTest::newRow("games") << Operation([](Service &s, const Accounts &a) {
        QCOMPARE(s.shakes().drawFree(a.member, a.day.name, {"prize", 5}, a.now), ShakeStore::Outcome::Granted);
        s.shakes().drawPaid(a.member, a.day.name, {"", 0}, 1, 10, a.now, nullptr);
        s.shakes().paidCount(a.member, a.day.name);
        s.slotMachine().play(a.member, 1, 0);
        s.users().settleGame(a.member, 1);
        QVERIFY(s.webGames().noteSignOn("sso", {a.member, a.session, a.now}));
        QVERIFY(s.webGames().signOn("sso"));
        QVERIFY(s.webGames().openQuizRound("round", a.member, "A", a.now));
        s.webGames().playQuizRound("round", a.member, "A", a.now - 1, 5, 1, a.now);
        qint64 available = 0;
        s.webGames().like(a.member, 1, 1, a.now, &available);
    }) << false;
    QTest::newRow("keyed request") << Operation([](Service &s, const Accounts &a) {
        const IdempotencyStore::Call call{IdempotencyStore::accountOwner(a.member), "key", "endpoint", "fingerprint"};
        for (int send = 0; send < 2; ++send) // acts, then replays
            QCOMPARE(s.idempotency().reply(call, a.now, [] { return ApiReply::json(QJsonObject{}); }).status, 200);
    }) << false;
    // Ranking boards and latest lists read a table from its top under a LIMIT, so they run in
    // ordered mode.
    QTest::newRow("ranking boards") << Operation([](Service &s, const Accounts &) {
        using Figure = RankingStore::Figure;
        for (const Figure figure : {Figure::Level, Figure::AvailablePoints, Figure::Referrals, Figure::TotalPoints})
            s.rankings().board(figure, 50);
    }) << true;
    QTest::newRow("latest lists") << Operation([](Service &s, const Accounts &) {
        s.orders().latest(30);
        s.rankings().latestChestDraws(30);
        s.shakes().latestWinners(20);
    }) << true;
}

// Every query a request runs finds its rows through an index (or walks one from the top), so
// that a request costs the same with a million accounts as with a thousand. The indexes come
// with the store's start, also on a file an older version wrote.
void TestSandboxStorage::requestQueriesFindTheirRowsThroughAnIndex()
{
    QFETCH(Operation, operation);
    QFETCH(bool, walksInOrder);
    QTemporaryDir dir;
    Sandbox::Config config = Sandbox::Config::defaults();
    config.dataDir = dir.path();
    QString error;
    {
        // the tables as they were, without any index of today's
        Sandbox::Service older(config);
        QVERIFY2(older.open(&error), qPrintable(error));
        auto lock = older.db().lock();
        QStringList indexes;
        // Only indexes with SQL text are dropped; the ones SQLite makes itself for keys and unique
        // constraints have none and cannot be dropped.
        auto s = older.db().prepare("SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL");
        while (s.next())
            indexes.append(s.textAt(0));
        // Without any index to drop, the rebuild check below would prove nothing.
        QVERIFY(!indexes.isEmpty());
        for (const QString &name : std::as_const(indexes))
            QVERIFY(older.db().exec(("DROP INDEX " + name).toUtf8().constData()));
    }
    // Opening again on the same folder must recreate every dropped index.
    Sandbox::Service service(config);
    QVERIFY2(service.open(&error), qPrintable(error));
    Accounts a;
    a.mobile = "13900000001";
    a.imei = "VISITOR-DEVICE";
    Sandbox::User member;
    member.mobile = a.mobile;
    member.passwordDigest = "0123456789ABCDEF0123456789ABCDEF";
    Sandbox::User visitor;
    visitor.imei = a.imei;
    const auto m = service.users().create(member);
    const auto v = service.users().create(visitor);
    QVERIFY(m && v);
    // The member gets 100 points so that orders, bets and other paid operations have something to
    // spend.
    QVERIFY(service.points().creditTask(m->id, "start", 100, a.now)); // points to spend
    a.member = m->id;
    a.visitor = v->id;
    a.session = service.sessions().open(a.member, a.now);

    operation(service, a);
    // Stops here when the operation failed, rather than judging the plans of a half-run operation.
    if (QTest::currentTestFailed())
        return;
    // Checks every statement the connection has cached, including those run at open and while the
    // accounts were set up.
    for (const QString &sql : service.db().cachedStatements()) {
        const QStringList plan = queryPlan(service.db(), sql);
        const QString step = wholeTableStep(plan, walksInOrder);
        // On failure the message names the step, the SQL and the whole plan, with the steps joined
        // by bars.
        QVERIFY2(step.isEmpty(), qPrintable(step + " in " + sql + "\n  " + plan.join(" | ")));
    }
    service.close();
}

QTEST_GUILESS_MAIN(TestSandboxStorage)
#include "tst_sandbox_storage.moc"
