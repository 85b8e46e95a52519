/*
 * Checks OrderRecord, TaskRecord and BoardRecord. Each one wraps a reply record, a JSON object or,
 * for BoardRecord, any JSON value, and gives its fields back as text. Each data function builds
 * records from literal JSON through obj. Each test then compares all of a view's getters, in a
 * fixed order, against one QStringList, so every row describes the whole view. The order's status
 * code is also mapped to a status text, and a board row can tell whether it belongs to a given
 * user id.
 */
#include "store/BoardRecord.h"
#include "store/OrderRecord.h"
#include "store/TaskRecord.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

// The typed views read the order, task and board records as the phone reads any reply value:
// numbers as their digits, null and missing as "".
class TestRecordViews : public QObject
{
    Q_OBJECT
private slots:
    void order_data();
    void order();
    void task_data();
    void task();
    void board_data();
    void board();
    void boardRowOfUser_data();
    void boardRowOfUser();

private:
    // Invalid JSON, or JSON that is not an object, gives an empty object, which every getter reads
    // as "".
    static QJsonObject obj(const char *json) { return QJsonDocument::fromJson(json).object(); }
};

void TestRecordViews::order_data()
{
    QTest::addColumn<QJsonObject>("record");
    QTest::addColumn<QStringList>("texts"); // id, nickname, withdrawType, createdAt, status, statusText
    QTest::newRow("texts") << obj(
        R"({"id":"31","nickname":"Lily","withdraw_type":"10元话费","created_at":"06-01 12:30","status":"2"})")
                           << QStringList{"31", "Lily", "10元话费", "06-01 12:30", "2", "支付完成"};
    // A numeric id of 1000000 prints as all its digits, not in exponent form, and a numeric status
    // still maps to its text.
    QTest::newRow("numbers") << obj(R"({"id":1000000,"withdraw_type":5,"status":8})")
                             << QStringList{"1000000", "", "5", "", "8", "待审核"};
    QTest::newRow("null and missing") << obj(R"({"id":null,"status":null})") << QStringList{"", "", "", "", "", ""};
    // The status "02" is shown as written but does not match code 2, so the lookup compares the
    // text exactly.
    QTest::newRow("a code not listed shows nothing")
        << obj(R"({"status":"02"})") << QStringList{"", "", "", "", "02", ""};
    // A negative numeric code has a listed text of its own.
    QTest::newRow("negative code") << obj(R"({"status":-3})") << QStringList{"", "", "", "", "-3", "订单取消"};
    // Markup is returned untouched; the view does not strip or escape it.
    QTest::newRow("html stays text") << obj(R"({"nickname":"<b>x</b>"})")
                                     << QStringList{"", "<b>x</b>", "", "", "", ""};
}

void TestRecordViews::order()
{
    QFETCH(QJsonObject, record);
    QFETCH(QStringList, texts);
    const OrderRecord order(record);
    // The extra parentheses keep the braced list as a single QCOMPARE argument despite its commas.
    QCOMPARE((QStringList{order.id(), order.nickname(), order.withdrawType(), order.createdAt(), order.status(),
                          order.statusText()}),
             texts);
}

void TestRecordViews::task_data()
{
    QTest::addColumn<QJsonObject>("record");
    QTest::addColumn<QStringList>("texts"); // taskName, createdAt, rewardPoint
    QTest::newRow("texts") << obj(R"({"task_name":"精品应用体验","created_at":"06-01 12:30","reward_point":"300"})")
                           << QStringList{"精品应用体验", "06-01 12:30", "300"};
    QTest::newRow("large number keeps its digits")
        << obj(R"({"reward_point":12000000})") << QStringList{"", "", "12000000"};
    QTest::newRow("null and missing") << obj(R"({"task_name":null})") << QStringList{"", "", ""};
}

void TestRecordViews::task()
{
    QFETCH(QJsonObject, record);
    QFETCH(QStringList, texts);
    const TaskRecord task(record);
    QCOMPARE((QStringList{task.taskName(), task.createdAt(), task.rewardPoint()}), texts);
}

void TestRecordViews::board_data()
{
    QTest::addColumn<QJsonValue>("row");
    QTest::addColumn<QStringList>("texts"); // nickname, place, point, taskCount
    // place is read from orderNum, and taskCount is read through the generic text getter.
    QTest::newRow("a contest row") << QJsonValue(obj(R"({"orderNum":1,"nickname":"Tom","point":"5300","taskCount":4})"))
                                   << QStringList{"Tom", "1", "5300", "4"};
    // A fractional number keeps the digits the reply used.
    QTest::newRow("fractions as the reply wrote them")
        << QJsonValue(obj(R"({"point":1.5})")) << QStringList{"", "", "1.5", ""};
    // A row that is not an object, whether an array or a string, gives "" for every field.
    QTest::newRow("not an object") << QJsonValue(QJsonArray{1, 2}) << QStringList{"", "", "", ""};
    QTest::newRow("text row") << QJsonValue("Tom") << QStringList{"", "", "", ""};
}

void TestRecordViews::board()
{
    QFETCH(QJsonValue, row);
    QFETCH(QStringList, texts);
    const BoardRecord record(row);
    QCOMPARE((QStringList{record.nickname(), record.place(), record.point(), record.text("taskCount")}), texts);
}

void TestRecordViews::boardRowOfUser_data()
{
    QTest::addColumn<QJsonObject>("row");
    QTest::addColumn<QString>("userId");
    QTest::addColumn<bool>("mine");
    QTest::newRow("same text") << obj(R"({"id":"7"})") << "7" << true;
    // A numeric id 7 reads as "7" and so matches the text user id.
    QTest::newRow("number id") << obj(R"({"id":7})") << "7" << true;
    QTest::newRow("another user") << obj(R"({"id":"8"})") << "7" << false;
    // The ids are compared as text, so "07" is not "7".
    QTest::newRow("leading zero is another id") << obj(R"({"id":"07"})") << "7" << false;
    // A user whose id is not known yet is on no row, not on every row without an id.
    QTest::newRow("missing id, unknown user") << obj(R"({"nickname":"Tom"})") << "" << false;
    // A null id behaves like a missing one: with an empty user id it still does not match.
    QTest::newRow("null id, unknown user") << obj(R"({"id":null})") << "" << false;
}

void TestRecordViews::boardRowOfUser()
{
    QFETCH(QJsonObject, row);
    QFETCH(QString, userId);
    QFETCH(bool, mine);
    QCOMPARE(BoardRecord(row).isOf(userId), mine);
}

QTEST_GUILESS_MAIN(TestRecordViews)
#include "tst_recordviews.moc"
