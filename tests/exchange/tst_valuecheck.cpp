/*
 * Table-driven tests of the KorBusinessValueCheck validators. Each data row names a validator by
 * key, gives a text and says whether it must be accepted; check() looks the key up in one static
 * map and compares the result. pass() adds, for each valid text, a twin row with a trailing space
 * that must fail, except for "id number". everyPatternCompiles fails with the class's own list of
 * pattern errors, one per line. Several fail rows depend on where the first match stops, and their
 * comments give the count.
 */
#include "exchange/KorBusinessValueCheck.h"

#include <QtTest>
#include <map>

using namespace Qt::StringLiterals;

namespace {
using Check = bool (*)(const QString &);

// The map is built once, on first call, as a function-local static. Its keys must match the check
// names written in check_data exactly, because check() uses at(), which throws std::out_of_range
// for an unknown key.
const std::map<QString, Check> &checks()
{
    static const std::map<QString, Check> all{
        {u"email"_s, &KorBusinessValueCheck::isValidEmail},
        {u"password"_s, &KorBusinessValueCheck::isValidPassword},
        {u"sms"_s, &KorBusinessValueCheck::isValidSMSPassword},
        {u"otp"_s, &KorBusinessValueCheck::isValidOTPPassword},
        {u"money"_s, &KorBusinessValueCheck::isValidMoney},
        {u"account number"_s, &KorBusinessValueCheck::isValidAccountNumber},
        {u"account name"_s, &KorBusinessValueCheck::isValidAccountName},
        {u"remark"_s, &KorBusinessValueCheck::isValidRemark},
        {u"card"_s, &KorBusinessValueCheck::isCard},
        {u"bank book"_s, &KorBusinessValueCheck::isBankBook},
        {u"alias"_s, &KorBusinessValueCheck::isAcAlias},
        {u"secret notice"_s, &KorBusinessValueCheck::isUserSecretNotice},
        {u"id number"_s, &KorBusinessValueCheck::isIdNumber},
        {u"phone"_s, &KorBusinessValueCheck::isPhoneNumber},
    };
    return all;
}

void row(const char *check, const QString &text, bool valid)
{
    // A row name reads like `money: "12.345"`. The values follow the column order check_data
    // declares: check key, text, expected result. qPrintable only shapes the name; the text column
    // carries the QString unchanged.
    QTest::addRow("%s: \"%s\"", check, qPrintable(text)) << QString::fromLatin1(check) << text << valid;
}

// A valid text, and the same with a trailing space, which no pattern accepts.
void pass(const char *check, const QString &text)
{
    row(check, text, true);
    // "id number" gets no trailing-space twin because its validator accepts that text too, as the
    // "not a number " row shows.
    if (qstrcmp(check, "id number") != 0)
        row(check, text + u' ', false);
}

// One row only, expected false; adding a space to a text that already fails would test nothing
// new.
void fail(const char *check, const QString &text) { row(check, text, false); }

// Arabic-Indic and full-width digits are decimal digits too.
const QString kArabicDigits = u"١٢٣٤٥٦٧٨٩٠"_s;
// These two strings are ten digits each, 1 to 9 then 0. Rows slice them with left(n) to pin down
// which checks accept non-ASCII decimal digits and which take ASCII only.
const QString kFullWidthDigits = u"１２３４５６７８９０"_s;
} // namespace

class TestValueCheck : public QObject
{
    Q_OBJECT
private slots:
    void everyPatternCompiles();
    void check_data();
    void check();
};

void TestValueCheck::everyPatternCompiles()
{
    const QStringList errors = KorBusinessValueCheck::patternErrors();
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
}

void TestValueCheck::check_data()
{
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");

    pass("email", u"user.name+tag@example.com"_s);
    pass("email", u"a@b.cn"_s);
    pass("email", u"A_1%x@mail.example.info"_s);
    fail("email", u"a@b.c"_s);     // one letter at the end
    fail("email", u"a@b.abcde"_s); // the first match stops after four
    fail("email", u" a@b.com"_s);
    fail("email", u"用户@b.com"_s);
    fail("email", u"ab.com"_s);
    fail("email", QString());

    pass("password", u"abc123"_s);
    pass("password", u"1a5u1x4j1l0v4f6v"_s);
    fail("password", u"abcdef"_s);
    fail("password", u"123456"_s);
    fail("password", u"abc12"_s);
    fail("password", u"1a3i4a0l7c8i8c7f4"_s);
    fail("password", u"abc_123"_s);
    fail("password", u"abc１２３"_s); // letters and digits are ASCII only here

    // SMS and OTP codes share one set of rows: exactly six decimal digits in any script, so five,
    // seven or a letter fail.
    for (const char *check : {"sms", "otp"}) {
        pass(check, u"123456"_s);
        pass(check, kArabicDigits.left(6));
        pass(check, kFullWidthDigits.left(6));
        fail(check, u"12345"_s);
        fail(check, u"1234567"_s);
        fail(check, u"12345a"_s);
        fail(check, QString());
    }

    // Money allows leading zeros, a bare trailing dot, a leading dot and up to thirteen integer
    // digits. Arabic-Indic digits pass, yet the full-width "１" does not, and "0" and ".00" are
    // refused while "0.5" is accepted.
    pass("money", u"1"_s);
    pass("money", u"0012.5"_s);
    pass("money", u"123.45"_s);
    pass("money", u"1."_s);
    pass("money", u"1234567890123"_s);
    pass("money", u"0.5"_s);
    pass("money", u".55"_s);
    pass("money", u".05"_s);
    pass("money", u"1"_s + kArabicDigits.left(2));
    fail("money", u"12.345"_s); // the first match stops after two decimals
    fail("money", u"12345678901234"_s);
    fail("money", u"0"_s);
    fail("money", u".00"_s);
    fail("money", u"１"_s);
    fail("money", u"-1"_s);

    // Hyphens are allowed inside account numbers, and 32 characters is the upper bound, so 33
    // nines fail.
    pass("account number", u"6222-0200"_s);
    pass("account number", QString(32, u'9'));
    fail("account number", QString(33, u'9'));
    fail("account number", kArabicDigits.left(3));
    fail("account number", QString());

    pass("account name", u"张三"_s);
    pass("account name", u"（张三）《名》<x>-(y)"_s);
    pass("account name", u"Zhang"_s + QString(25, u'张'));
    fail("account name", u"Zhang"_s + QString(26, u'张')); // no end anchor: 30 of 31 match
    fail("account name", u"Zhang San"_s);
    fail("account name", u"한국"_s);
    fail("account name", QString());

    pass("remark", u"备注abc"_s);
    pass("remark", kFullWidthDigits);
    pass("remark", u"a　b"_s); // the ideographic space is allowed, the ASCII one is not
    pass("remark", QString(32, u'注'));
    fail("remark", QString(33, u'注'));
    fail("remark", u"a b"_s);
    fail("remark", u"😀"_s);

    pass("card", u"1234567890123456"_s);
    pass("card", u"1234567890123456-12"_s);
    pass("card", kArabicDigits + kArabicDigits.left(6));
    fail("card", u"123456789012345"_s);
    fail("card", u"1234567890123456-1234"_s);
    fail("card", u"1234567890123456-"_s);

    pass("bank book", u"123456789012345"_s);
    pass("bank book", u"123456789012345-1"_s);
    pass("bank book", u"1234567890"_s);
    pass("bank book", u"1234567890-123"_s);
    fail("bank book", u"123456789012"_s);     // the first match is ten digits further on
    fail("bank book", u"1234567890123456"_s); // the first match is fifteen digits
    fail("bank book", u"123456789"_s);

    pass("alias", u"别名abc"_s);
    pass("alias", u"ｘｙｚ"_s);
    pass("alias", QString(20, u'a'));
    fail("alias", QString(21, u'a'));
    fail("alias", u"a-b"_s);
    fail("alias", QString());

    // One leading bracket is accepted, but "[x]" fails, so brackets are only taken at the start; a
    // leading "。" fails as well.
    pass("secret notice", u"(提示"_s);
    pass("secret notice", u"[x"_s);
    pass("secret notice", u"]x"_s);
    fail("secret notice", u"[x]"_s); // brackets only lead
    pass("secret notice", u"{a"_s);
    pass("secret notice", u"提示。，：—《书》（注）-.,"_s);
    pass("secret notice", QString(20, u'a'));
    fail("secret notice", QString(21, u'a'));
    fail("secret notice", u"。提示"_s);
    fail("secret notice", u"a b"_s);
    fail("secret notice", QString());

    // Both the empty string and free text pass, so these rows expect this validator to accept
    // anything.
    pass("id number", QString());
    pass("id number", u"not a number "_s);

    pass("phone", u"13800138000"_s);
    pass("phone", u"1234567"_s);
    pass("phone", u"010-12345678"_s);
    pass("phone", u"0755-1234567-123"_s);
    pass("phone", u"12345678-1"_s);
    pass("phone", kArabicDigits + kArabicDigits.left(1));
    fail("phone", u"138001380001"_s); // the first match is eleven digits
    fail("phone", u"12-1234567"_s);
    fail("phone", u"123456"_s);
    fail("phone", u"010-1234567-12345"_s);
}

void TestValueCheck::check()
{
    QFETCH(QString, check);
    QFETCH(QString, text);
    QFETCH(bool, valid);
    // Calls the validator through its function pointer; a key missing from checks() would throw
    // from at() rather than fail the comparison.
    QCOMPARE(checks().at(check)(text), valid);
}

QTEST_GUILESS_MAIN(TestValueCheck)
#include "tst_valuecheck.moc"
