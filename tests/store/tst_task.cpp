/*
 * Tests Task::storeReply and the lookups that read back what it stored: getTaskKeys, getTaskList
 * and getTaskByKey. A JSON array reply is turned into a key list, kept in reply order, and a task
 * list with one task per key, and both survive Singletons::resetAll. A reply that is not an array,
 * or no reply at all, returns false and leaves the stored data as it was.
 */
#include "TestEnv.h"

#include "platform/Singletons.h"
#include "store/Task.h"

#include <QtTest>

class TestTask : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_env = std::make_unique<TestEnv>(); }
    void cleanup() { m_env.reset(); }

    void storeReply_data();
    void storeReply();
    void nonArrayKeepsTheStoredList_data();
    void nonArrayKeepsTheStoredList();
    void nothingStoredYet();

private:
    std::unique_ptr<TestEnv> m_env;
};

void TestTask::storeReply_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("distinct");
    // The numeric id 212 is stored as the text "212", and the keys keep their reply order.
    QTest::newRow("two walls") << QByteArray(
        R"([{"id":"211","state":"1","title":"墙A","key":"a"},{"id":212,"state":"0","title":"墙B","key":"b"}])")
                               << QStringList{"a", "b"} << 2;
    QTest::newRow("empty array") << QByteArray("[]") << QStringList{} << 0;
    // Both rows stay in the key list, but the task list has one entry per key, and the later row
    // replaces the earlier one.
    QTest::newRow("duplicate key: the second wins, both rows kept")
        << QByteArray(R"([{"id":"211","title":"first","key":"a"},{"id":"213","title":"second","key":"a"}])")
        << QStringList{"a", "a"} << 1;
    // An element missing either key or title is skipped in both lists.
    QTest::newRow("elements without key or title skipped")
        << QByteArray(R"([{"id":"211","title":"t"},{"id":"212","key":"k"},{"id":"214","title":"ok","key":"c"}])")
        << QStringList{"c"} << 1;
}

void TestTask::storeReply()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, keys);
    QFETCH(int, distinct);
    QVERIFY(Task::storeReply(QString::fromUtf8(body)));
    // The checks run after a relaunch, so they read what was persisted rather than memory.
    Singletons::resetAll(); // survives a relaunch
    QCOMPARE(Task::getTaskKeys(), keys);
    QCOMPARE(Task::getTaskList()->size(), distinct);
    if (QTest::currentDataTag() == QByteArray("two walls")) {
        // Task is built from title, key, state and id, in that order.
        QCOMPARE(*Task::getTaskByKey("b"), Task("墙B", "b", "0", "212"));
    }
    if (QTest::currentDataTag() == QByteArray("duplicate key: the second wins, both rows kept"))
        QCOMPARE(Task::getTaskByKey("a")->taskId, QString("213"));
}

void TestTask::nonArrayKeepsTheStoredList_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("error object") << QByteArray(R"({"error":"session_error"})");
    QTest::newRow("not json") << QByteArray("<html>");
}

void TestTask::nonArrayKeepsTheStoredList()
{
    QFETCH(QByteArray, body);
    // Stores one task first, so that the failing replies can be seen to keep it.
    QVERIFY(Task::storeReply(QString(R"([{"id":"211","title":"t","key":"a"}])")));
    QVERIFY(!Task::storeReply(QString::fromUtf8(body)));
    // An absent reply fails in the same way as a malformed one.
    QVERIFY(!Task::storeReply(std::nullopt));
    QCOMPARE(Task::getTaskKeys(), QStringList{"a"});
}

void TestTask::nothingStoredYet()
{
    // Before any reply is stored, the list is absent, the keys are empty and every lookup yields
    // nothing.
    QVERIFY(!Task::getTaskList());
    QVERIFY(Task::getTaskKeys().isEmpty());
    QVERIFY(!Task::getTaskByKey("a"));
}

QTEST_GUILESS_MAIN(TestTask)
#include "tst_task.moc"
