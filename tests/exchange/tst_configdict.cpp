/*
 * Tests the lookup functions of KorConfigDictUtil: item names to prices and IDs, phone cards to
 * items, names to display texts, record states and level tags to texts, point counts to amounts in
 * wan, and reading a dictionary from dictionary.json among the app's documents. Most rows pair
 * each known input with its exact output and then add inputs that are near misses, such as other
 * spacing, other case, full-width brackets, numbers in place of text, or missing values, to show
 * that only exact matches count. Each test and each data row gets a fresh TestEnv from init, which
 * cleanup drops.
 */
#include "TestEnv.h"

#include "exchange/KorConfigDictUtil.h"
#include "platform/AppPaths.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonValue>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestConfigDict : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls init before every data row too, so no row sees state another row left behind.
    void init() { m_env = std::make_unique<TestEnv>(); }
    void cleanup() { m_env.reset(); }

    void priceAndId_data();
    void priceAndId();
    void phoneCards_data();
    void phoneCards();
    void displayTexts_data();
    void displayTexts();
    void recordStates_data();
    void recordStates();
    void levelTags_data();
    void levelTags();
    void wan_data();
    void wan();
    void dictionaryFile();
    void noDictionaryFile();

private:
    std::unique_ptr<TestEnv> m_env;
};

void TestConfigDict::priceAndId_data()
{
    QTest::addColumn<QJsonValue>("name");
    QTest::addColumn<int>("price");
    QTest::addColumn<QString>("id");
    // The row's name serves as its data tag and as the looked-up text alike.
    const auto row = [](const char *name, int price, const char *id) {
        QTest::newRow(name) << QJsonValue(QString::fromUtf8(name)) << price << QString::fromUtf8(id);
    };
    // In the same unit as the catalogue prices: 100000 / 10000 = 10, which the catalogue shows as
    // "(10万)".
    row("Q币1个", 100000, "11");
    row("Q币5个", 490000, "12");
    row("Q币10个", 980000, "13");
    row("Q币20个", 1950000, "14");
    row("Q币30个", 2900000, "15");
    // An item that has a price and an ID even though the catalogue lists no row for it.
    row("Q币50个", 4800000, "16");
    row("QQ会员一个月", 1000000, "21");
    row("QQ黄钻一个月", 1000000, "22");
    row("QQ红钻一个月", 1000000, "23");
    row("QQ蓝钻一个月", 1000000, "24");
    row("QQ绿钻一个月", 1000000, "25");
    row("超级QQ一个月", 1000000, "26");
    row("话费20元", 2000000, "31");
    row("话费30元", 2950000, "32");
    row("话费50元", 4900000, "33");
    row("话费100元", 9600000, "34");
    row("支付宝充值10元", 1050000, "41");
    row("支付宝充值20元", 2050000, "42");
    row("支付宝充值30元", 3050000, "43");
    row("支付宝充值50元", 5000000, "44");
    row("支付宝充值100元", 10000000, "45");
    row("支付宝充值500元", 50000000, "46");
    row("财付通充值10元", 1000000, "51");
    row("财付通充值20元", 2000000, "52");
    row("财付通充值30元", 3000000, "53");
    row("财付通充值50元", 5000000, "54");
    row("财付通充值100元", 10000000, "55");
    row("财付通充值500元", 50000000, "56");
    row("ipad air(16G)", 330000000, "61");
    row("iphone 5C(16G)", 400000000, "62");
    row("iphone 5S(16G)", 500000000, "63");
    row("imac(27寸,3.4GHZ)", 1450000000, "64");
    row("mac air(13寸,256GB)", 890000000, "65");
    row("mac pro(15寸,2.3G)", 1800000000, "66");

    // Exact text only: no trimming, no case folding, and card rows are not items.
    row("充值卡20元", 0, "");
    row("Q币1个 ", 0, "");
    row("IPAD AIR(16G)", 0, "");
    row("ipad air（16G）", 0, "");
    row("", 0, "");
    // A JSON number is not taken as an item name, even when it equals an item's ID.
    QTest::newRow("a number") << QJsonValue(11) << 0 << "";
    QTest::newRow("missing") << QJsonValue() << 0 << "";
}

void TestConfigDict::priceAndId()
{
    QFETCH(QJsonValue, name);
    QFETCH(int, price);
    QFETCH(QString, id);
    QCOMPARE(KorConfigDictUtil::getExchangePointValue(name), price);
    // Both lookups match on the same names and share their fallbacks: 0 and an empty ID.
    QCOMPARE(KorConfigDictUtil::getExchangeIDValue(name), id);
}

void TestConfigDict::phoneCards_data()
{
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("item");
    QTest::newRow("20") << "充值卡20元"
                        << "话费20元";
    QTest::newRow("30") << "充值卡30元"
                        << "话费30元";
    QTest::newRow("50") << "充值卡50元"
                        << "话费50元";
    QTest::newRow("100") << "充值卡100元"
                         << "话费100元";
    // A card amount outside the four mapped ones gives an empty result.
    QTest::newRow("no such card") << "充值卡10元"
                                  << "";
    // Mapping works in one direction only: an item name passed in as a card yields nothing.
    QTest::newRow("an item name is no card") << "话费20元"
                                             << "";
}

void TestConfigDict::phoneCards()
{
    QFETCH(QString, card);
    QFETCH(QString, item);
    QCOMPARE(KorConfigDictUtil::getCallFeeCardValue(card), item);
    // The mapped item, not the card row, is what has a price.
    if (!item.isEmpty())
        QVERIFY(KorConfigDictUtil::getExchangePointValue(item) > 0);
}

void TestConfigDict::displayTexts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("alipay");
    QTest::addColumn<QString>("tenpay");
    QTest::addColumn<QString>("apple");
    // Each amount gives two rows, and in each only the getter for that provider returns the shared
    // display text while the other two return empty.
    for (const char *yuan : {"10", "20", "30", "50", "100", "500"}) {
        const QString amount = QString::fromLatin1(yuan);
        const QString text = u"直接充值"_s + amount + u"元"_s;
        QTest::addRow("Alipay %s", yuan) << u"支付宝充值"_s + amount + u"元"_s << text << ""
                                         << "";
        QTest::addRow("Tenpay %s", yuan) << u"财付通充值"_s + amount + u"元"_s << "" << text << "";
    }
    QTest::newRow("ipad") << "ipad air(16G)"
                          << ""
                          << ""
                          << "3588元";
    QTest::newRow("iphone 5C") << "iphone 5C(16G)"
                               << ""
                               << ""
                               << "4488元";
    QTest::newRow("iphone 5S") << "iphone 5S(16G)"
                               << ""
                               << ""
                               << "5288元";
    QTest::newRow("imac") << "imac(27寸,3.4GHZ)"
                          << ""
                          << ""
                          << "14988元";
    QTest::newRow("mac air") << "mac air(13寸,256GB)"
                             << ""
                             << ""
                             << "9288元";
    QTest::newRow("mac pro") << "mac pro(15寸,2.3G)"
                             << ""
                             << ""
                             << "18688元";
    QTest::newRow("Q coins") << "Q币1个"
                             << ""
                             << ""
                             << "";
    // Display texts do not map back onto themselves.
    QTest::newRow("display text itself") << "直接充值10元"
                                         << ""
                                         << ""
                                         << "";
    // Matching is case-sensitive, so a capital letter is enough to miss.
    QTest::newRow("Apple name in upper case") << "iPad air(16G)"
                                              << ""
                                              << ""
                                              << "";
}

void TestConfigDict::displayTexts()
{
    QFETCH(QString, name);
    QFETCH(QString, alipay);
    QFETCH(QString, tenpay);
    QFETCH(QString, apple);
    // Each name is given to all three getters, and at most one of them may answer.
    QCOMPARE(KorConfigDictUtil::getAplipayValue(name), alipay);
    QCOMPARE(KorConfigDictUtil::getCaiFuTongValue(name), tenpay);
    QCOMPARE(KorConfigDictUtil::getAppleProductValue(name), apple);
}

void TestConfigDict::recordStates_data()
{
    QTest::addColumn<QJsonValue>("status");
    QTest::addColumn<QString>("text");
    const auto row = [](const char *status, const char *text) {
        QTest::newRow(status) << QJsonValue(QString::fromLatin1(status)) << QString::fromUtf8(text);
    };
    row("2", "支付完成");
    row("0", "待审核");
    row("1", "待支付");
    row("-1", "审核不通过");
    row("-2", "拒绝支付");
    row("-4", "支付失败");
    row("6", "支付中");
    row("7", "验证支付");
    row("8", "待审核");
    row("9", "待审核");
    row("-3", "订单取消");
    // Status text must match exactly, so leading zeros, decimals, spaces and empty text all miss.
    for (const char *other : {"3", "4", "5", "-5", "02", "2.0", " 2", ""})
        row(other, "");
    // A number is accepted like its text, and 9.0 stored as a double still finds the row for 9.
    QTest::newRow("number 2") << QJsonValue(2) << "支付完成";
    QTest::newRow("number -3") << QJsonValue(-3) << "订单取消";
    QTest::newRow("number 9") << QJsonValue(9.0) << "待审核";
    QTest::newRow("number 3") << QJsonValue(3) << "";
    QTest::newRow("missing") << QJsonValue() << "";
}

void TestConfigDict::recordStates()
{
    QFETCH(QJsonValue, status);
    QFETCH(QString, text);
    QCOMPARE(KorConfigDictUtil::getExchangeRecordStateValue(status), text);
}

void TestConfigDict::levelTags_data()
{
    QTest::addColumn<QJsonValue>("tag");
    QTest::addColumn<QString>("level");
    const char *levels[] = {"2", "5", "10", "15", "20", "25", "30", "35", "40", "45", "50"};
    // The tag is a position in the levels table, both as text and as a number, e.g. tag 0 gives
    // "2" and tag 10 gives "50".
    for (int tag = 0; tag <= 10; ++tag) {
        QTest::addRow("%d", tag) << QJsonValue(QString::number(tag)) << QString::fromLatin1(levels[tag]);
        QTest::addRow("number %d", tag) << QJsonValue(tag) << QString::fromLatin1(levels[tag]);
    }
    QTest::newRow("11") << QJsonValue(u"11"_s) << "";
    QTest::newRow("-1") << QJsonValue(u"-1"_s) << "";
    // A padded "01" is not read as tag 1.
    QTest::newRow("01") << QJsonValue(u"01"_s) << "";
    QTest::newRow("missing") << QJsonValue() << "";
}

void TestConfigDict::levelTags()
{
    QFETCH(QJsonValue, tag);
    QFETCH(QString, level);
    QCOMPARE(KorConfigDictUtil::getRealLevelByButtonTagValue(tag), level);
}

void TestConfigDict::wan_data()
{
    QTest::addColumn<QJsonValue>("points");
    QTest::addColumn<QString>("wan");
    // Zero alone comes back as "0" without a decimal, while any other input, unreadable ones
    // included, gets one decimal place.
    QTest::newRow("text 0") << QJsonValue(u"0"_s) << "0";
    QTest::newRow("number 0") << QJsonValue(0) << "0";
    // 5 / 10000 = 0.0005, which rounds to "0.0".
    QTest::newRow("5") << QJsonValue(u"5"_s) << "0.0";
    QTest::newRow("0.00") << QJsonValue(u"0.00"_s) << "0.0";
    QTest::newRow("empty") << QJsonValue(u""_s) << "0.0";
    QTest::newRow("missing") << QJsonValue() << "0.0";
    QTest::newRow("not a number") << QJsonValue(u"many"_s) << "0.0";
    QTest::newRow("15000") << QJsonValue(u"15000"_s) << "1.5";
    // 123456 / 10000 = 12.3456, which is cut to one decimal as "12.3".
    QTest::newRow("123456") << QJsonValue(u"123456"_s) << "12.3";
    QTest::newRow("number 123456") << QJsonValue(123456) << "12.3";
    // Ties round as C's printf does: to the even digit.
    QTest::newRow("2500") << QJsonValue(u"2500"_s) << "0.2";
    QTest::newRow("7500") << QJsonValue(u"7500"_s) << "0.8";
    // Only the leading digits count: "15000abc" is read as 15000, giving 1.5.
    QTest::newRow("leading digits") << QJsonValue(u"15000abc"_s) << "1.5";
    // 5300 / 10000 = 0.53, which gives "0.5".
    QTest::newRow("decimal text") << QJsonValue(u"5300.000000"_s) << "0.5";
    QTest::newRow("negative") << QJsonValue(-15000) << "-1.5";
    // The largest item price, 1800000000 / 10000, gives 180000.0.
    QTest::newRow("largest price") << QJsonValue(1800000000) << "180000.0";
}

void TestConfigDict::wan()
{
    QFETCH(QJsonValue, points);
    QFETCH(QString, wan);
    QCOMPARE(KorConfigDictUtil::getWanFromGe(points), wan);
}

void TestConfigDict::dictionaryFile()
{
    QFile file(AppPaths::documentFile(u"dictionary.json"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Four objects: one with two keys stored out of order, one empty, one with a number value and
    // one repeating key "a".
    file.write(R"({"banks": [{"b": "B", "a": "A"}, {}, {"c": 3}, {"a": "second"}], "other": 1})");
    file.close();

    QCOMPARE(KorConfigDictUtil::getDictionary(u"banks"_s).toArray().size(), 4);
    QCOMPARE(KorConfigDictUtil::getDictionary(u"other"_s), QJsonValue(1));
    // Keys come object by object in each object's sorted order, so "a" comes before "b", the empty
    // object adds none, and duplicates stay.
    QCOMPARE(KorConfigDictUtil::getKeyArray(u"banks"_s), QStringList({"a", "b", "c", "a"}));
    // Values follow the same order as the keys.
    QCOMPARE(KorConfigDictUtil::getValueArray(u"banks"_s), QJsonArray({"A", "B", 3, "second"}));
    // The first object holding the key wins, so "second" is never returned for "a".
    QCOMPARE(KorConfigDictUtil::getValueWithKey(u"banks"_s, u"a"_s), "A");
    // A number value is returned as its text.
    QCOMPARE(KorConfigDictUtil::getValueWithKey(u"banks"_s, u"c"_s), "3");
    QCOMPARE(KorConfigDictUtil::getValueWithKey(u"banks"_s, u"z"_s), "");
    // The index picks an array element, and that element's first value in key order comes back.
    QCOMPARE(KorConfigDictUtil::getValueWithIndex(u"banks"_s, 0), "A");
    QCOMPARE(KorConfigDictUtil::getValueWithIndex(u"banks"_s, 1), ""); // an empty object
    QCOMPARE(KorConfigDictUtil::getValueWithIndex(u"banks"_s, 3), "second");
    // An index past the last element gives an empty string.
    QCOMPARE(KorConfigDictUtil::getValueWithIndex(u"banks"_s, 4), "");
    QCOMPARE(KorConfigDictUtil::getKeyArray(u"missing"_s), QStringList());
}

void TestConfigDict::noDictionaryFile()
{
    // No file gives an undefined value, and the other functions fall back to empty results.
    QVERIFY(KorConfigDictUtil::getDictionary(u"banks"_s).isUndefined());
    QCOMPARE(KorConfigDictUtil::getKeyArray(u"banks"_s), QStringList());
    QCOMPARE(KorConfigDictUtil::getValueWithIndex(u"banks"_s, 0), "");

    QFile file(AppPaths::documentFile(u"dictionary.json"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A file whose root is not an object reads the same as no file at all.
    file.write("[1, 2]"); // not an object
    file.close();
    QVERIFY(KorConfigDictUtil::getDictionary(u"banks"_s).isUndefined());
}

QTEST_GUILESS_MAIN(TestConfigDict)
#include "tst_configdict.moc"
