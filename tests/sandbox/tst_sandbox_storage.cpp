// The sandbox's SQLite connection: statements kept for reuse, sums that stop at the ends of
// the range, and the data folder kept from other users.
#include "sandbox/Config.h"
#include "sandbox/Service.h"
#include "sandbox/SqliteDb.h"

#include <QTemporaryDir>
#include <QtTest>

#include <limits>

namespace {
constexpr qint64 kTop = std::numeric_limits<qint64>::max();
constexpr qint64 kBottom = std::numeric_limits<qint64>::min();
constexpr QFileDevice::Permissions kOwnerOnly =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

QFileDevice::Permissions modeOf(const QString &path)
{
    // the "user" bits repeat the owner's for our own files
    return QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
}
} // namespace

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

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Sandbox::SqliteDb> m_db;
};

void TestSandboxStorage::init()
{
    m_db = std::make_unique<Sandbox::SqliteDb>();
    QString error;
    QVERIFY2(m_db->open(m_dir.filePath("test.sqlite"), &error), qPrintable(error));
    QVERIFY(m_db->exec("DROP TABLE IF EXISTS t; CREATE TABLE t (k INTEGER, v INTEGER)"));
}

void TestSandboxStorage::cleanup() { m_db.reset(); }

void TestSandboxStorage::statementsAreCompiledOnce()
{
    auto lock = m_db->lock();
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
    QCOMPARE(inner, QList<qint64>({10, 11, 10, 11, 10, 11}));
    const int compiled = m_db->compileCount();
    {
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
    QTest::newRow("past the top") << kTop / 2 + 1 << kTop / 2 + 1 << kTop;
    QTest::newRow("past the bottom") << kBottom << qint64(-1) << kBottom;
    QTest::newRow("down from the top") << kTop << qint64(-5) << kTop - 5;
}

void TestSandboxStorage::saturatingAdd()
{
    QFETCH(qint64, a);
    QFETCH(qint64, b);
    QFETCH(qint64, sum);
    auto lock = m_db->lock();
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
    auto s = m_db->prepare("SELECT sat_sum(v), (SELECT sat_sum(v) FROM t WHERE k = 99) IS NULL FROM t");
    QVERIFY(s.next());
    QCOMPARE(s.intAt(0), sum);
    QCOMPARE(s.intAt(1), qint64(1)); // no rows: NULL, as SUM
}

void TestSandboxStorage::dataFolderIsOwnerOnly_data()
{
    QTest::addColumn<bool>("exists");
    QTest::newRow("new folder and parent") << false;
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
    Sandbox::Service service(config);
    QString error;
    QVERIFY2(service.open(&error), qPrintable(error));
    QCOMPARE(modeOf(data), kOwnerOnly);
    if (!exists)
        QCOMPARE(modeOf(parent), kOwnerOnly);
    QCOMPARE(modeOf(data + "/sandbox.sqlite"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    service.close();
}

QTEST_GUILESS_MAIN(TestSandboxStorage)
#include "tst_sandbox_storage.moc"
