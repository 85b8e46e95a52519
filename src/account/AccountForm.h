#pragma once

#include <QString>

// What the account forms check on the phone before anything is sent, and how they report it.
namespace AccountForm {
inline const QString kCheckTitle = QStringLiteral("错误");

// A mobile number typed to sign in with or to bind to the account: the alert's text when it
// is refused, empty when it passes. Spaces count as filled: nothing is trimmed.
QString mobileProblem(const QString &mobile);

// "错误" / message / "确定", with no follow-up.
void showCheckFailure(const QString &message);
} // namespace AccountForm
