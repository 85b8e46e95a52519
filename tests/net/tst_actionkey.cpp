#include "TestEnv.h"

#include "net/ActionKey.h"
#include "store/KorBusinessContext.h"

#include <QtTest>

// One key per user action: the same while the server's answer is unknown, a new one once it
// has answered or the user asks for something else.
class TestActionKey : public QObject
{
    Q_OBJECT
private slots:
    void keyAfterReply_data();
    void keyAfterReply();
    void otherActionGetsItsOwnKey();
    void fieldBoundariesCount();
    void countedInServerRecord_data();
    void countedInServerRecord();
};

void TestActionKey::keyAfterReply_data()
{
    QTest::addColumn<std::optional<QString>>("body");
    QTest::addColumn<bool>("sameKey");

    QTest::newRow("no reply heard") << std::optional<QString>() << true;
    QTest::newRow("error page") << std::optional<QString>("<html>502</html>") << true;
    QTest::newRow("cut JSON") << std::optional<QString>(R"({"point":)") << true;
    QTest::newRow("lost session") << std::optional<QString>(R"({"error":"session_error"})") << true;
    QTest::newRow("refusal") << std::optional<QString>(R"({"error":"余额不足"})") << false;
    QTest::newRow("success") << std::optional<QString>(R"({"point":5})") << false;
    QTest::newRow("empty object") << std::optional<QString>("{}") << false;
}

void TestActionKey::keyAfterReply()
{
    QFETCH(std::optional<QString>, body);
    QFETCH(bool, sameKey);
    ActionKey action;
    const QByteArray first = action.keyFor({"123456", "11"});
    QVERIFY(!first.isEmpty());
    QCOMPARE(action.key(), first);
    if (body)
        action.replied(HttpResult{"withdraws", body});
    const QByteArray second = action.keyFor({"123456", "11"});
    QCOMPARE(second == first, sameKey);
}

void TestActionKey::otherActionGetsItsOwnKey()
{
    ActionKey action;
    const QByteArray first = action.keyFor({"123456", "11"});
    const QByteArray other = action.keyFor({"654321", "11"});
    QVERIFY(other != first);
    // the earlier action's key is not taken up again
    QVERIFY(action.keyFor({"123456", "11"}) != first);
}

void TestActionKey::fieldBoundariesCount()
{
    ActionKey action;
    const QByteArray first = action.keyFor({"ab", "c"});
    QVERIFY(action.keyFor({"a", "bc"}) != first);
}

void TestActionKey::countedInServerRecord_data()
{
    QTest::addColumn<bool>("recordSince");   // a record from the server came after the first send
    QTest::addColumn<qint64>("countAtSend"); // the record's count at the resend under the same key
    QTest::addColumn<qint64>("countNow");
    QTest::addColumn<bool>("counted");
    // the count was 5 when the action was first sent
    QTest::newRow("the server's record counts it") << true << qint64(5) << qint64(6) << true;
    QTest::newRow("the server's record does not") << true << qint64(5) << qint64(5) << false;
    QTest::newRow("only our own booking counts it") << false << qint64(5) << qint64(6) << false;
    QTest::newRow("a resend keeps the first send's count") << true << qint64(6) << qint64(6) << true;
}

void TestActionKey::countedInServerRecord()
{
    QFETCH(bool, recordSince);
    QFETCH(qint64, countAtSend);
    QFETCH(qint64, countNow);
    QFETCH(bool, counted);
    TestEnv env;
    ActionKey action;
    const QByteArray first = action.keyFor({"1"}, 5);
    if (recordSince)
        QVERIFY(KorBusinessContext::writeServerRecord({{"id", "7"}}));
    QCOMPARE(action.keyFor({"1"}, countAtSend), first);
    action.replied(HttpResult{"finish_user_task_sign", QStringLiteral(R"({"point":2000})")});
    QCOMPARE(action.countedInServerRecord(countNow), counted);
    // the next action starts from the record as it is then
    action.keyFor({"1"}, countNow);
    QVERIFY(!action.countedInServerRecord(countNow));
}

QTEST_GUILESS_MAIN(TestActionKey)
#include "tst_actionkey.moc"
