#include "net/ActionKey.h"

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

QTEST_GUILESS_MAIN(TestActionKey)
#include "tst_actionkey.moc"
