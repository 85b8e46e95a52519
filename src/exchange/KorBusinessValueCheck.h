#pragma once

#include <QString>
#include <QStringList>

// Checks of what the user types into the order forms. A text is valid when the first match
// of the check's pattern covers all of it.
class KorBusinessValueCheck
{
public:
    static bool isValidEmail(const QString &text);
    static bool isValidPassword(const QString &text); // 6 to 16 letters and digits, both kinds
    static bool isValidSMSPassword(const QString &text);
    static bool isValidOTPPassword(const QString &text);
    static bool isValidMoney(const QString &text);
    static bool isValidAccountNumber(const QString &text);
    static bool isValidAccountName(const QString &text);
    static bool isValidRemark(const QString &text);
    static bool isCard(const QString &text);
    static bool isBankBook(const QString &text);
    static bool isAcAlias(const QString &text);
    static bool isUserSecretNotice(const QString &text);
    static bool isIdNumber(const QString &text); // accepts every text
    static bool isPhoneNumber(const QString &text);

    // "<pattern>: <error>" for each pattern the engine refuses; a refused one accepts nothing.
    static QStringList patternErrors();
};
