/*
 * Checks form input against a fixed set of regular expressions, one per Check value. The pattern
 * texts are built once and compiled once, with Unicode properties and optimisation, into an array
 * indexed by the same enum. Each public check passes its text and pattern through wholeMatch,
 * which accepts only when the first match spans the whole text, so patterns without full anchoring
 * are anchored there. SMS and one-time passwords share one pattern, and patternErrors lists the
 * patterns the engine refuses.
 */
#include "exchange/KorBusinessValueCheck.h"

#include <QRegularExpression>
#include <array>

using namespace Qt::StringLiterals;

namespace {
// The enumerator order must match the order of the pattern texts, and CheckCount sizes both
// arrays.
enum Check {
    Email,
    Password,
    SixDigits,
    Money,
    AccountNumber,
    AccountName,
    Remark,
    Card,
    BankBook,
    AcAlias,
    SecretNotice,
    PhoneNumber,
    CheckCount
};

// Written for the Qt engine: code points as \x{...} (\u is refused), and \d takes every
// Unicode decimal digit, as the phone's engine does.
const std::array<QString, CheckCount> &patternTexts()
{
    // Some patterns are anchored only on one alternative; wholeMatch's length test supplies the
    // rest: for Money, "1.5x" first matches "1.5", whose length 3 is not 4, so it is rejected.
    static const std::array<QString, CheckCount> texts{
        QStringLiteral(R"re([A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,4})re"),
        QStringLiteral(R"re(^(?![a-zA-Z]+$)(?![0-9]+$)[0-9a-zA-Z]{6,16}$)re"),
        QStringLiteral(R"re(^\d{6}$)re"),
        QStringLiteral(R"re(^(0*[1-9]\d{0,12}(\.\d{0,2})?)|(0*\.[1-9][0-9])|(0*\.0[1-9])|(0*\.[1-9])$)re"),
        QStringLiteral(R"re(^[0-9\-]{1,32}$)re"),
        QStringLiteral(R"re(^[a-zA-Z0-9（）\(\)《》<>\-\x{4e00}-\x{9fff}]{1,30})re"),
        QStringLiteral(
            R"re(^[a-zA-Z0-9\x{4e00}-\x{9fbb}\x{3400}-\x{4dbf}\x{f900}-\x{fad9}\x{3000}-\x{303f}\x{2000}-\x{206f}\x{ff00}-\x{ffff}]{1,32}$)re"),
        QStringLiteral(R"re(^\d{16}(\-\d{1,3})?$)re"),
        QStringLiteral(R"re(^(\d{15}(\-\d{1,3})?)|(\d{10}(\-\d{1,3})?)$)re"),
        QStringLiteral(
            R"re(^[A-Za-z0-9\x{4E00}-\x{9FBB}\x{3400}-\x{4DBF}\x{F900}-\x{FAD9}\x{3000}-\x{303F}\x{2000}-\x{206F}\x{FF00}-\x{FFEF}]{1,20}$)re"),
        QStringLiteral(
            R"re(^[A-Za-z0-9\x{4E00}-\x{9FBF}\x{007B}\x{005B}\x{0028}\x{0029}\x{005D}]{1}[A-Za-z0-9\x{4E00}-\x{9FBB}\x{3400}-\x{4DBF}\x{F900}-\x{FAD9}\x{3000}-\x{303F}\x{2000}-\x{206F}\x{FF00}-\x{FFEF}\(\)\（\）\《\》\。\，\-\.\,\：\—]{0,19}$)re"),
        QStringLiteral(
            R"re(((\d{11})|^((\d{7,8})|(\d{4}|\d{3})-(\d{7,8})|(\d{4}|\d{3})-(\d{7,8})-(\d{4}|\d{3}|\d{2}|\d{1})|(\d{7,8})-(\d{4}|\d{3}|\d{2}|\d{1}))$))re"),
    };
    return texts;
}

// Compiled once, on first use.
const std::array<QRegularExpression, CheckCount> &expressions()
{
    // The lambda runs once, under the thread-safe initialisation of a function-local static.
    static const std::array<QRegularExpression, CheckCount> compiled = [] {
        std::array<QRegularExpression, CheckCount> all;
        for (int i = 0; i < CheckCount; ++i) {
            all[i] = QRegularExpression(patternTexts()[i], QRegularExpression::UseUnicodePropertiesOption);
            all[i].optimize();
        }
        return all;
    }();
    return compiled;
}

// Only the first match counts, and it must cover the whole text (UTF-16 units).
bool wholeMatch(Check check, const QString &text)
{
    const QRegularExpression &expression = expressions()[check];
    // A pattern the engine refused makes its check reject every text instead of matching wrongly.
    if (!expression.isValid())
        return false;
    const QRegularExpressionMatch match = expression.match(text);
    // Example: "123456" against SixDigits gives a match of length 6 equal to the text size, so it
    // passes; "12345" never matches.
    return match.hasMatch() && match.capturedLength() == text.size();
}
} // namespace

bool KorBusinessValueCheck::isValidEmail(const QString &text) { return wholeMatch(Email, text); }
bool KorBusinessValueCheck::isValidPassword(const QString &text) { return wholeMatch(Password, text); }
bool KorBusinessValueCheck::isValidSMSPassword(const QString &text) { return wholeMatch(SixDigits, text); }
// One-time passwords use the same six-digit pattern as SMS codes.
bool KorBusinessValueCheck::isValidOTPPassword(const QString &text) { return wholeMatch(SixDigits, text); }
bool KorBusinessValueCheck::isValidMoney(const QString &text) { return wholeMatch(Money, text); }
bool KorBusinessValueCheck::isValidAccountNumber(const QString &text) { return wholeMatch(AccountNumber, text); }
bool KorBusinessValueCheck::isValidAccountName(const QString &text) { return wholeMatch(AccountName, text); }
bool KorBusinessValueCheck::isValidRemark(const QString &text) { return wholeMatch(Remark, text); }
bool KorBusinessValueCheck::isCard(const QString &text) { return wholeMatch(Card, text); }
bool KorBusinessValueCheck::isBankBook(const QString &text) { return wholeMatch(BankBook, text); }
bool KorBusinessValueCheck::isAcAlias(const QString &text) { return wholeMatch(AcAlias, text); }
bool KorBusinessValueCheck::isUserSecretNotice(const QString &text) { return wholeMatch(SecretNotice, text); }
bool KorBusinessValueCheck::isIdNumber(const QString &) { return true; }
bool KorBusinessValueCheck::isPhoneNumber(const QString &text) { return wholeMatch(PhoneNumber, text); }

QStringList KorBusinessValueCheck::patternErrors()
{
    QStringList errors;
    // Iterating the compiled array also compiles every pattern, if no check has run yet.
    for (const QRegularExpression &expression : expressions()) {
        if (!expression.isValid())
            errors += expression.pattern() + u": "_s + expression.errorString() + u" at "_s
                      + QString::number(expression.patternErrorOffset());
    }
    return errors;
}
