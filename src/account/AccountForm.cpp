/*
 * Implements the account forms' shared mobile-number check and the single-button alert that
 * reports a failed check.
 */
#include "account/AccountForm.h"

#include "net/Reply.h"
#include "platform/Alert.h"

using namespace Qt::StringLiterals;

namespace AccountForm {
QString mobileProblem(const QString &mobile) { return mobile.isEmpty() ? u"手机号不能为空"_s : QString(); }

void showCheckFailure(const QString &message) { Alert::show(kCheckTitle, message, {Reply::kOk}); }
} // namespace AccountForm
