/*
 * Tests JsonValue's readers, the user record file of KorBusinessContext, RewardBooking's changes
 * to that record, and the UserRecord getters built on JsonValue. The record lives both in the file
 * that readUserRecord and writeUserRecord use and in the shared context's userDic. The booking
 * tests check that each booking starts from the file, applies its sums, and leaves the file and
 * userDic equal. Counters read as 64-bit integers that saturate instead of wrapping, totals read
 * as doubles, and texts read as digits for numbers and "" for null or missing.
 */
#include "TestEnv.h"

#include "platform/AppPaths.h"
#include "platform/SecureFile.h"
#include "store/DataUtil.h"
#include "store/JsonValue.h"
#include "store/KorBusinessContext.h"
#include "store/RewardBooking.h"
#include "store/UserRecord.h"

#include "protocol/ApiNames.h"

#include <QFile>
#include <QJsonDocument>
#include <QtTest>

class TestUserRecord : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_env = std::make_unique<TestEnv>(); }
    void cleanup() { m_env.reset(); }

    void intValue_data();
    void intValue();
    void doubleValue_data();
    void doubleValue();
    void textValue_data();
    void textValue();

    void loadMissingOrBrokenRecord_data();
    void loadMissingOrBrokenRecord();
    void recordFileIsOwnerOnly();
    void getUserId_data();
    void getUserId();

    void booking_data();
    void booking();
    void bookingsAddUp();
    void bookingStartsFromTheFileNotMemory();

    void recordTexts_data();
    void recordTexts();
    void recordCounters_data();
    void recordCounters();
    void recordTotals_data();
    void recordTotals();
    void recordKinds_data();
    void recordKinds();
    void recordCurrentOrReloaded();

private:
    // Invalid JSON, or JSON that is not an object, gives an empty object.
    static QJsonObject obj(const char *json) { return QJsonDocument::fromJson(json).object(); }
    std::unique_ptr<TestEnv> m_env;
};

void TestUserRecord::intValue_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("number") << QJsonValue(1200) << qint64(1200);
    // A fraction is truncated toward zero: 7.9 reads as 7.
    QTest::newRow("fraction truncates") << QJsonValue(7.9) << qint64(7);
    QTest::newRow("text") << QJsonValue("300") << qint64(300);
    // Text written in %f form reads as its integer part.
    QTest::newRow("float text") << QJsonValue("1500.000000") << qint64(1500);
    // Leading space is skipped and digits are read up to the first non-digit.
    QTest::newRow("leading digits") << QJsonValue(" 42abc") << qint64(42);
    QTest::newRow("no digits") << QJsonValue("abc") << qint64(0);
    QTest::newRow("negative text") << QJsonValue("-5") << qint64(-5);
    QTest::newRow("null") << QJsonValue() << qint64(0);
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << qint64(0);
    // true reads as 1, while an object has no number and reads as 0.
    QTest::newRow("bool") << QJsonValue(true) << qint64(1);
    QTest::newRow("object") << QJsonValue(QJsonObject{{"a", 1}}) << qint64(0);
    // Past 64 bits a value saturates; everything that fits reads exactly.
    const qint64 max = std::numeric_limits<qint64>::max();
    const qint64 min = std::numeric_limits<qint64>::min();
    // 2^63 as a double is one past the largest qint64, so it saturates; 9.2e18 is exact as a
    // double and fits, so it reads exactly.
    QTest::newRow("number 2^63") << QJsonValue(9223372036854775808.0) << max;
    QTest::newRow("number just below 2^63") << QJsonValue(9.2e18) << qint64(9200000000000000000);
    QTest::newRow("number -2^63") << QJsonValue(-9223372036854775808.0) << min;
    QTest::newRow("number 1e300") << QJsonValue(1e300) << max;
    QTest::newRow("number -1e300") << QJsonValue(-1e300) << min;
    // Text at exactly 2^63 - 1 reads exactly, and one more saturates, as do 30 digits.
    QTest::newRow("text 2^63 - 1") << QJsonValue("9223372036854775807") << max;
    QTest::newRow("text 2^63") << QJsonValue("9223372036854775808") << max;
    QTest::newRow("text of 30 digits") << QJsonValue("999999999999999999999999999999") << max;
    // -2^63 is the exact minimum, and one below it saturates instead of wrapping.
    QTest::newRow("text -2^63") << QJsonValue("-9223372036854775808") << min;
    QTest::newRow("text below -2^63") << QJsonValue("-9223372036854775809") << min;
    // Leading zeros do not count toward overflow, so 31 characters still read as 1.
    QTest::newRow("text with 30 leading zeros") << QJsonValue("0000000000000000000000000000001") << qint64(1);
    // The integer reader stops at 'e', so "1e300" gives 1, while doubleValue honours the exponent.
    QTest::newRow("text in exponent form") << QJsonValue("1e300") << qint64(1);
}

void TestUserRecord::intValue()
{
    QFETCH(QJsonValue, value);
    QFETCH(qint64, expected);
    QCOMPARE(JsonValue::intValue(value), expected);
}

void TestUserRecord::doubleValue_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<double>("expected");
    QTest::newRow("number") << QJsonValue(5000) << 5000.0;
    QTest::newRow("text") << QJsonValue("5300.000000") << 5300.0;
    // The number is read up to the first character that cannot continue it, here 2.5.
    QTest::newRow("text with tail") << QJsonValue("2.5万") << 2.5;
    QTest::newRow("exponent") << QJsonValue("1e3") << 1000.0;
    // A lone decimal point contains no digits and reads as 0.
    QTest::newRow("no digits") << QJsonValue(".") << 0.0;
    QTest::newRow("null") << QJsonValue() << 0.0;
}

void TestUserRecord::doubleValue()
{
    QFETCH(QJsonValue, value);
    QFETCH(double, expected);
    QCOMPARE(JsonValue::doubleValue(value), expected);
}

void TestUserRecord::textValue_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("expected");
    QTest::newRow("integer number") << QJsonValue(12000) << true << "12000";
    QTest::newRow("large integer") << QJsonValue(1000000) << true << "1000000";
    // 1e15 is printed as sixteen digits, not in exponent form.
    QTest::newRow("sixteen digits") << QJsonValue(1e15) << true << "1000000000000000";
    QTest::newRow("fraction") << QJsonValue(1.5) << true << "1.5";
    QTest::newRow("text") << QJsonValue("abc") << true << "abc";
    // Empty text is present but empty, while null and missing give no value at all.
    QTest::newRow("empty text") << QJsonValue("") << true << "";
    QTest::newRow("null") << QJsonValue() << false << "";
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << false << "";
}

void TestUserRecord::textValue()
{
    QFETCH(QJsonValue, value);
    QFETCH(bool, present);
    QFETCH(QString, expected);
    const auto t = JsonValue::text(value);
    QCOMPARE(t.has_value(), present);
    if (present)
        QCOMPARE(*t, expected);
}

void TestUserRecord::loadMissingOrBrokenRecord_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("write");
    QTest::newRow("missing") << QByteArray() << false;
    QTest::newRow("not json") << QByteArray("<html>") << true;
    QTest::newRow("array") << QByteArray("[1,2]") << true;
}

void TestUserRecord::loadMissingOrBrokenRecord()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, write);
    // The file is written directly with QFile, bypassing writeUserRecord, to put malformed content
    // in place.
    if (write) {
        QFile f(KorBusinessContext::userFilePath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    auto &ctx = KorBusinessContext::sharedInstance();
    // userDic is preset, so an empty result cannot come from handing back the value already in
    // memory.
    ctx.userDic = obj(R"({"id":"9"})");
    // A missing file, text that is not JSON, and a JSON array all load as an empty object.
    QVERIFY(ctx.loadUserDic().isEmpty());
}

void TestUserRecord::recordFileIsOwnerOnly()
{
    QVERIFY(KorBusinessContext::writeUserRecord(obj(R"({"id":"1","password":"X"})")));
    // Flushed before the permission check, so that the file is on disk.
    SecureFile::flush();
    const QString path = AppPaths::documents() + "/kUser.json";
    // The user bits are masked out because Qt sets them by the running user; what remains must be
    // exactly owner read and write, with no group, other or execute bits.
    QCOMPARE(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser), QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(KorBusinessContext::readUserRecord().value("id").toString(), QString("1"));
}

void TestUserRecord::getUserId_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expected");
    // An id in the record wins over the stored "userId", and a numeric id comes back as its
    // digits.
    QTest::newRow("record id text") << QByteArray(R"({"id":"77"})") << "42"
                                    << "77";
    QTest::newRow("record id number") << QByteArray(R"({"id":12000})") << "42"
                                      << "12000";
    // An empty record or a null id falls back to the stored value.
    QTest::newRow("empty record falls back") << QByteArray("{}") << "42"
                                             << "42";
    QTest::newRow("null id falls back") << QByteArray(R"({"id":null})") << "42"
                                        << "42";
    QTest::newRow("nothing at all") << QByteArray("{}") << ""
                                    << "";
}

void TestUserRecord::getUserId()
{
    QFETCH(QByteArray, record);
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    // The stored value is written only when the row has one, so "nothing at all" has neither
    // source and gives "".
    if (!stored.isEmpty())
        DataUtil::wrtiteString(stored, "userId");
    auto &ctx = KorBusinessContext::sharedInstance();
    ctx.userDic = QJsonDocument::fromJson(record).object();
    QCOMPARE(ctx.getUserId(), expected);
}

void TestUserRecord::booking_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QJsonValue>("point");
    QTest::addColumn<int>("variant");
    QTest::addColumn<QByteArray>("expected");
    // variant: 0 standard, 1 without task, 2 available as %f, 3 stake debit, 4 exchange,
    // 5 earned reward
    QTest::newRow("numbers and a text point")
        << QByteArray(R"({"available_points_count":1200,"points_count":5000,"tasks_count":7})") << QJsonValue("300")
        << 0 << QByteArray(R"({"available_points_count":"1500","points_count":"5300.000000","tasks_count":"8"})");
    // Texts left by an earlier booking read back as numbers: 1500.000000 + 200 = 1700.
    QTest::newRow("rewritten texts")
        << QByteArray(R"({"available_points_count":"1500.000000","points_count":"5300.000000","tasks_count":"8"})")
        << QJsonValue(200) << 0
        << QByteArray(R"({"available_points_count":"1700","points_count":"5500.000000","tasks_count":"9"})");
    // Missing counters start from 0, and the other fields, such as id, are kept.
    QTest::newRow("missing fields count as 0")
        << QByteArray(R"({"id":"5"})") << QJsonValue(50) << 0
        << QByteArray(R"({"id":"5","available_points_count":"50","points_count":"50.000000","tasks_count":"1"})");
    // A missing point adds 0 but still counts one task.
    QTest::newRow("missing point books nothing but a task")
        << QByteArray(R"({"available_points_count":10,"points_count":10,"tasks_count":1})")
        << QJsonValue(QJsonValue::Undefined) << 0
        << QByteArray(R"({"available_points_count":"10","points_count":"10.000000","tasks_count":"2"})");
    // 16777217 cannot be held by a single-precision float, so this row fails if a sum passes
    // through one.
    QTest::newRow("total above 2^24 stays exact")
        << QByteArray(R"({"available_points_count":16777216,"points_count":16777216,"tasks_count":0})") << QJsonValue(1)
        << 0
        << QByteArray(R"({"available_points_count":"16777217","points_count":"16777217.000000","tasks_count":"1"})");
    // 4294967296 + 1 needs more than 32 bits and must come out exact.
    QTest::newRow("above 32 bits")
        << QByteArray(R"({"available_points_count":4294967296,"points_count":1,"tasks_count":0})") << QJsonValue(1) << 0
        << QByteArray(R"({"available_points_count":"4294967297","points_count":"2.000000","tasks_count":"1"})");
    // Variant 1 leaves tasks_count untouched, so it keeps its numeric form; the text point "-20"
    // gives 100 - 20 = 80.
    QTest::newRow("without task")
        << QByteArray(R"({"available_points_count":100,"points_count":100,"tasks_count":3})") << QJsonValue("-20") << 1
        << QByteArray(R"({"available_points_count":"80","points_count":"80.000000","tasks_count":3})");
    // Variant 2 writes available_points_count in %f form as well: 100 + 50000 = 50100.000000.
    QTest::newRow("available as %f")
        << QByteArray(R"({"available_points_count":100,"points_count":100,"tasks_count":3})") << QJsonValue(50000) << 2
        << QByteArray(R"({"available_points_count":"50100.000000","points_count":"50100.000000","tasks_count":"4"})");
    // A stake debit subtracts from both counts, 1000 - 200 = 800, and leaves tasks_count alone.
    QTest::newRow("stake debit")
        << QByteArray(R"({"available_points_count":1000,"points_count":"1000.000000","tasks_count":3})")
        << QJsonValue(200) << 3
        << QByteArray(R"({"available_points_count":"800","points_count":"800.000000","tasks_count":3})");
    // An exchange takes 150000 - 100000 = 50000 from the available count, adds 1 to
    // exchanged_count and 100000 to exchanged_points_count, and leaves points_count and
    // tasks_count in their numeric form.
    QTest::newRow("exchange")
        << QByteArray(
               R"({"available_points_count":"150000","points_count":9,"tasks_count":3,"exchanged_count":0,"exchanged_points_count":0})")
        << QJsonValue(100000) << 4
        << QByteArray(
               R"({"available_points_count":"50000","points_count":9,"tasks_count":3,"exchanged_count":"1","exchanged_points_count":"100000"})");
    // Sums saturate at the 64-bit limits instead of wrapping to the other sign.
    QTest::newRow("point 2^63 tops out")
        << QByteArray(R"({"available_points_count":1200,"points_count":0,"tasks_count":7})")
        << QJsonValue(9223372036854775808.0) << 0
        << QByteArray(
               R"({"available_points_count":"9223372036854775807","points_count":"9223372036854775808.000000","tasks_count":"8"})");
    // 1 + (2^63 - 1) saturates, and the tasks count, already at the maximum, stays there instead
    // of wrapping.
    QTest::newRow("text point of 2^63 - 1 on a balance")
        << QByteArray(R"({"available_points_count":"1","points_count":1,"tasks_count":"9223372036854775807"})")
        << QJsonValue("9223372036854775807") << 0
        << QByteArray(
               R"({"available_points_count":"9223372036854775807","points_count":"9223372036854775808.000000","tasks_count":"9223372036854775807"})");
    // -5 + (-2^63) bottoms out at the qint64 minimum.
    QTest::newRow("negative point bottoms out")
        << QByteArray(R"({"available_points_count":"-5","points_count":0,"tasks_count":0})")
        << QJsonValue("-9223372036854775808") << 1
        << QByteArray(
               R"({"available_points_count":"-9223372036854775808","points_count":"-9223372036854775808.000000","tasks_count":0})");
    // 1e308 + 1e308 overflows a double, so points_count is clamped to the largest finite double
    // printed with %f, and the available count saturates at the qint64 maximum.
    QTest::newRow("floating total stays finite")
        << QByteArray(R"({"available_points_count":0,"points_count":1e308,"tasks_count":0})") << QJsonValue(1e308) << 1
        << QByteArray(R"({"available_points_count":"9223372036854775807","points_count":")")
               + QString::asprintf("%f", std::numeric_limits<double>::max()).toLatin1()
               + QByteArray(R"(","tasks_count":0})");
    // -1 - (-2^63) is 2^63 - 1, the qint64 maximum, and 0 - (-2^63) prints as 2^63 in the double
    // total.
    QTest::newRow("stake of -2^63 tops out")
        << QByteArray(R"({"available_points_count":-1,"points_count":0,"tasks_count":0})")
        << QJsonValue("-9223372036854775808") << 3
        << QByteArray(
               R"({"available_points_count":"9223372036854775807","points_count":"9223372036854775808.000000","tasks_count":0})");
    // -2 - (2^63 - 1) falls one below the minimum and saturates there, while 5 + (2^63 - 1)
    // saturates the exchanged total at the maximum.
    QTest::newRow("exchange of the largest price")
        << QByteArray(
               R"({"available_points_count":-2,"points_count":0,"tasks_count":0,"exchanged_count":0,"exchanged_points_count":5})")
        << QJsonValue("9223372036854775807") << 4
        << QByteArray(
               R"({"available_points_count":"-9223372036854775808","points_count":0,"tasks_count":0,"exchanged_count":"1","exchanged_points_count":"9223372036854775807"})");
    // An earned reward counts its task for 0 points too; what is not a number of points, or
    // is a negative one, books nothing at all.
    const QByteArray before = R"({"available_points_count":10,"points_count":10,"tasks_count":1})";
    QTest::newRow("earned: 0 counts the task")
        << before << QJsonValue(0) << 5
        << QByteArray(R"({"available_points_count":"10","points_count":"10.000000","tasks_count":"2"})");
    QTest::newRow("earned: text 0 counts the task")
        << before << QJsonValue("0") << 5
        << QByteArray(R"({"available_points_count":"10","points_count":"10.000000","tasks_count":"2"})");
    // The leading 7 is read: 10 + 7 = 17 in both counts.
    QTest::newRow("earned: text starting with a number")
        << before << QJsonValue(" 7 Lumbi") << 5
        << QByteArray(R"({"available_points_count":"17","points_count":"17.000000","tasks_count":"2"})");
    // 0.5 has integer part 0, so only the double total moves, to 10.500000.
    QTest::newRow("earned: text starting with a fraction")
        << before << QJsonValue(".5") << 5
        << QByteArray(R"({"available_points_count":"10","points_count":"10.500000","tasks_count":"2"})");
    // Each of these rows leaves the record exactly as it was, and bookEarnedReward returns false.
    QTest::newRow("earned: negative") << before << QJsonValue(-5) << 5 << before;
    QTest::newRow("earned: negative fraction") << before << QJsonValue(-0.5) << 5 << before;
    QTest::newRow("earned: negative text") << before << QJsonValue("-1") << 5 << before;
    QTest::newRow("earned: text that is no number") << before << QJsonValue("lots") << 5 << before;
    QTest::newRow("earned: sign alone") << before << QJsonValue("-") << 5 << before;
    QTest::newRow("earned: missing") << before << QJsonValue(QJsonValue::Undefined) << 5 << before;
    QTest::newRow("earned: null") << before << QJsonValue() << 5 << before;
    QTest::newRow("earned: true") << before << QJsonValue(true) << 5 << before;
}

void TestUserRecord::booking()
{
    QFETCH(QByteArray, record);
    QFETCH(QJsonValue, point);
    QFETCH(int, variant);
    QFETCH(QByteArray, expected);
    // Every row starts by writing its record to the file that the bookings read.
    KorBusinessContext::writeUserRecord(QJsonDocument::fromJson(record).object());
    switch (variant) {
    case 0:
        RewardBooking::bookReward(point);
        break;
    case 1:
        RewardBooking::bookRewardWithoutTask(point);
        break;
    case 2:
        RewardBooking::bookRewardAvailableAsDouble(point);
        break;
    case 3:
        RewardBooking::debitStake(JsonValue::intValue(point));
        break;
    case 4:
        RewardBooking::bookExchange(JsonValue::intValue(point));
        break;
    case 5:
        KorBusinessContext::sharedInstance().loadUserDic(); // as it was, where nothing is booked
        // The expected return value is whether anything was booked, which here is whether the
        // expected bytes differ from the starting record.
        QCOMPARE(RewardBooking::bookEarnedReward(point), expected != record);
        break;
    }
    const QJsonObject want = QJsonDocument::fromJson(expected).object();
    QCOMPARE(KorBusinessContext::readUserRecord(), want);
    // The booking must leave the file and the shared userDic equal.
    QCOMPARE(KorBusinessContext::sharedInstance().userDic, want);
}

void TestUserRecord::bookingsAddUp()
{
    KorBusinessContext::writeUserRecord(obj(R"({"available_points_count":0,"points_count":0,"tasks_count":0})"));
    RewardBooking::bookReward(QJsonValue(100));
    RewardBooking::bookReward(QJsonValue("250"));
    const QJsonObject u = KorBusinessContext::readUserRecord();
    // The second booking starts from the texts the first wrote: 0 + 100 + 250 = 350, and two
    // tasks.
    QCOMPARE(u.value("available_points_count").toString(), QString("350"));
    QCOMPARE(u.value("points_count").toString(), QString("350.000000"));
    QCOMPARE(u.value("tasks_count").toString(), QString("2"));
}

void TestUserRecord::bookingStartsFromTheFileNotMemory()
{
    // A re-login replaced the file while a screen still held the older record.
    auto &ctx = KorBusinessContext::sharedInstance();
    ctx.userDic = obj(R"({"id":"1","available_points_count":10,"points_count":10,"tasks_count":1})");
    KorBusinessContext::writeUserRecord(
        obj(R"({"id":"1","available_points_count":900,"points_count":900,"tasks_count":5})"));
    RewardBooking::bookReward(QJsonValue(100));
    // 900 + 100 = 1000, not 10 + 100, because the booking reads the file and not the record in
    // memory.
    QCOMPARE(KorBusinessContext::readUserRecord().value("available_points_count").toString(), QString("1000"));
}

namespace {
// Every getter of a kind, with the field it must read.
template<typename T>
struct Getter {
    // Used in the row tags.
    const char *name;
    // The UserField key that the getter must read.
    const QString &field;
    // The UserRecord getter under test, called through a member pointer.
    T (UserRecord::*read)() const;
};
// Getters whose result is text.
const Getter<QString> kTextGetters[] = {
    {"id", UserField::id, &UserRecord::id},
    {"mobile", UserField::mobile, &UserRecord::mobile},
    {"password", UserField::password, &UserRecord::password},
    {"nickname", UserField::nickname, &UserRecord::nickname},
    {"qq", UserField::qq, &UserRecord::qq},
    {"alipay", UserField::alipay, &UserRecord::alipay},
    {"referer", UserField::referer, &UserRecord::referer},
};
// Getters whose result is a 64-bit counter.
const Getter<qint64> kCounterGetters[] = {
    {"level", UserField::level, &UserRecord::level},
    {"signCount", UserField::signCount, &UserRecord::signCount},
    {"points", UserField::pointsCount, &UserRecord::points},
    {"availablePoints", UserField::availablePointsCount, &UserRecord::availablePoints},
    {"tasksCount", UserField::tasksCount, &UserRecord::tasksCount},
    {"exchangedCount", UserField::exchangedCount, &UserRecord::exchangedCount},
    {"exchangedPoints", UserField::exchangedPointsCount, &UserRecord::exchangedPoints},
    {"refererCount", UserField::refererCount, &UserRecord::refererCount},
    {"spreadCount", UserField::spreadCount, &UserRecord::spreadCount},
    {"spreadValid", UserField::spreadValid, &UserRecord::spreadValid},
};
// Getters whose result is a double; they share fields with the matching counters.
const Getter<double> kTotalGetters[] = {
    {"pointsAsDouble", UserField::pointsCount, &UserRecord::pointsAsDouble},
    {"exchangedPointsAsDouble", UserField::exchangedPointsCount, &UserRecord::exchangedPointsAsDouble},
};

// The record holds the value under the getter's field only, next to unrelated fields that
// a getter reading the wrong field would pick up.
template<typename T>
QJsonObject recordWith(const Getter<T> &g, const QJsonValue &value)
{
    // The unrelated fields hold a number and a text, so a getter reading the wrong field would
    // return a value other than the expected one.
    QJsonObject o{{"unrelated", 99}, {"other", "x"}};
    // An undefined value leaves the field out, which gives the rows for a missing field.
    if (!value.isUndefined())
        o.insert(g.field, value);
    return o;
}

template<typename T, size_t N, typename Expected>
void addRows(const Getter<T> (&getters)[N], const char *caseName, const QJsonValue &value, Expected expected)
{
    // Adds one row per getter for the case, tagged "getter: case", holding the getter's index, the
    // value and the expected result converted to T.
    for (size_t i = 0; i < N; ++i)
        QTest::addRow("%s: %s", getters[i].name, caseName) << int(i) << value << T(expected);
}
} // namespace

void TestUserRecord::recordTexts_data()
{
    QTest::addColumn<int>("getter");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("expected");
    // Converts the UTF-8 expected text once, for every text getter.
    const auto rows = [](const char *name, const QJsonValue &v, const char *expected) {
        addRows(kTextGetters, name, v, QString::fromUtf8(expected));
    };
    rows("text", QJsonValue("某人 13800000000"), "某人 13800000000");
    rows("empty text", QJsonValue(""), "");
    rows("number", QJsonValue(12000), "12000");
    // 13800000000 is beyond 32 bits and must print as its eleven digits.
    rows("eleven-digit number", QJsonValue(13800000000.0), "13800000000");
    rows("huge number", QJsonValue(1e15), "1000000000000000");
    rows("negative number", QJsonValue(-1), "-1");
    rows("missing", QJsonValue(QJsonValue::Undefined), "");
    rows("null", QJsonValue(), "");
}

void TestUserRecord::recordTexts()
{
    QFETCH(int, getter);
    QFETCH(QJsonValue, value);
    QFETCH(QString, expected);
    const auto &g = kTextGetters[getter];
    // Calls the indexed getter through its member pointer on a record built for that getter's
    // field.
    QCOMPARE((UserRecord(recordWith(g, value)).*g.read)(), expected);
}

void TestUserRecord::recordCounters_data()
{
    QTest::addColumn<int>("getter");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<qint64>("expected");
    const qint64 max = std::numeric_limits<qint64>::max();
    addRows(kCounterGetters, "number", QJsonValue(1200), 1200);
    addRows(kCounterGetters, "text", QJsonValue("300"), 300);
    addRows(kCounterGetters, "rewritten %f text", QJsonValue("5300.000000"), 5300);
    // Only the leading digits are read, giving 12.
    addRows(kCounterGetters, "leading digits", QJsonValue("12万"), 12);
    addRows(kCounterGetters, "no digits", QJsonValue("abc"), 0);
    addRows(kCounterGetters, "above 32 bits", QJsonValue(4294967296.0), qint64(4294967296));
    // Both a huge number and a huge text saturate at the qint64 maximum.
    addRows(kCounterGetters, "huge number", QJsonValue(1e300), max);
    addRows(kCounterGetters, "huge text", QJsonValue("999999999999999999999999999999"), max);
    addRows(kCounterGetters, "missing", QJsonValue(QJsonValue::Undefined), 0);
    addRows(kCounterGetters, "null", QJsonValue(), 0);
}

void TestUserRecord::recordCounters()
{
    QFETCH(int, getter);
    QFETCH(QJsonValue, value);
    QFETCH(qint64, expected);
    const auto &g = kCounterGetters[getter];
    QCOMPARE((UserRecord(recordWith(g, value)).*g.read)(), expected);
}

void TestUserRecord::recordTotals_data()
{
    QTest::addColumn<int>("getter");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<double>("expected");
    addRows(kTotalGetters, "number", QJsonValue(5000), 5000.0);
    addRows(kTotalGetters, "fraction", QJsonValue(0.5), 0.5);
    addRows(kTotalGetters, "rewritten %f text", QJsonValue("5300.000000"), 5300.0);
    addRows(kTotalGetters, "text with tail", QJsonValue("2.5万"), 2.5);
    addRows(kTotalGetters, "no digits", QJsonValue("abc"), 0.0);
    // 16777217 is exact in a double, though not in a float.
    addRows(kTotalGetters, "above 2^24", QJsonValue("16777217.000000"), 16777217.0);
    addRows(kTotalGetters, "huge number", QJsonValue(1e300), 1e300);
    addRows(kTotalGetters, "missing", QJsonValue(QJsonValue::Undefined), 0.0);
    addRows(kTotalGetters, "null", QJsonValue(), 0.0);
}

void TestUserRecord::recordTotals()
{
    QFETCH(int, getter);
    QFETCH(QJsonValue, value);
    QFETCH(double, expected);
    const auto &g = kTotalGetters[getter];
    QCOMPARE((UserRecord(recordWith(g, value)).*g.read)(), expected);
}

void TestUserRecord::recordKinds_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<bool>("hasId");
    QTest::addColumn<bool>("visitor");
    QTest::addColumn<bool>("credentials");
    QTest::addColumn<bool>("noReferer");
    // hasId needs an id that is present and not null, even if empty. isVisitor is true when mobile
    // is empty, missing or null. hasCredentials needs both mobile and password to be non-empty.
    // hasNoReferer is true only for the referer text "-1".
    QTest::newRow("bound") << QByteArray(R"({"id":"5","mobile":"13800000000","password":"AB","referer":"7"})") << true
                           << false << true << false;
    // A numeric referer of -1 reads as "-1" and counts as none, while "-1.0" in a later row does
    // not.
    QTest::newRow("bound, numbers") << QByteArray(R"({"id":5,"mobile":13800000000,"password":"AB","referer":-1})")
                                    << true << false << true << true;
    QTest::newRow("visitor, empty mobile")
        << QByteArray(R"({"id":"6","mobile":"","password":"","referer":"-1"})") << true << true << false << true;
    QTest::newRow("visitor, no mobile") << QByteArray(R"({"id":"6","password":"AB"})") << true << true << false
                                        << false;
    QTest::newRow("visitor, null mobile")
        << QByteArray(R"({"id":"","mobile":null,"referer":"0"})") << true << true << false << false;
    QTest::newRow("bound without password")
        << QByteArray(R"({"mobile":"138","password":null,"referer":"-1.0"})") << false << false << false << false;
    QTest::newRow("null id") << QByteArray(R"({"id":null,"mobile":"138","password":"AB"})") << false << false << true
                             << false;
    // An empty record has no id and no mobile, so it counts as a visitor without credentials.
    QTest::newRow("empty record") << QByteArray("{}") << false << true << false << false;
}

void TestUserRecord::recordKinds()
{
    QFETCH(QByteArray, record);
    QFETCH(bool, hasId);
    QFETCH(bool, visitor);
    QFETCH(bool, credentials);
    QFETCH(bool, noReferer);
    const UserRecord user(QJsonDocument::fromJson(record).object());
    QCOMPARE(user.hasId(), hasId);
    QCOMPARE(user.isVisitor(), visitor);
    QCOMPARE(user.hasCredentials(), credentials);
    QCOMPARE(user.hasNoReferer(), noReferer);
}

void TestUserRecord::recordCurrentOrReloaded()
{
    // A screen still holds the older record in memory while another wrote a newer file.
    auto &ctx = KorBusinessContext::sharedInstance();
    ctx.userDic = obj(R"({"id":"1","available_points_count":10})");
    KorBusinessContext::writeUserRecord(obj(R"({"id":"1","available_points_count":"900"})"));
    // current reads the userDic held in memory, so it still shows 10 while the file holds 900.
    QCOMPARE(UserRecord::current().availablePoints(), qint64(10));
    QCOMPARE(UserRecord::reloaded().availablePoints(), qint64(900));
    // reloaded reads the file and replaces the shared userDic, so current afterwards shows 900
    // too.
    QCOMPARE(UserRecord::current().availablePoints(), qint64(900));
}

QTEST_GUILESS_MAIN(TestUserRecord)
#include "tst_userrecord.moc"
