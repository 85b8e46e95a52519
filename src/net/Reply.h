#pragma once

#include "net/HttpResult.h"
#include "protocol/ErrorCodes.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <functional>
#include <optional>

// How every screen reads a reply: nothing parsed, an error object, or a success.
namespace Reply {
// The texts of the service's alerts and the error codes they answer.
inline const QString kNoticeTitle = QStringLiteral("提示");
inline const QString kOk = QStringLiteral("确定");
inline const QString &kSessionError = ErrorCode::sessionError;
inline const QString kSessionFailed = QStringLiteral("身份验证失败，请退出重新登录");
inline const QString &kLockedAccount = ErrorCode::lockedAccount;

enum class Kind { Unparsed, Error, Success };

struct Parsed {
    Kind kind = Kind::Unparsed;
    QJsonValue value;  // the object or array of a success
    QString errorText; // the "error" member of an error reply, as text
    bool isSessionError() const { return kind == Kind::Error && errorText == kSessionError; }
    QJsonObject object() const { return value.toObject(); }
    QJsonArray array() const { return value.toArray(); }
};

Parsed parse(const std::optional<QString> &body);
inline Parsed parse(const HttpResult &result) { return parse(result.resultStr); }
// A login reply: only an object with a usable "id" is a user record; anything else (an
// array, {}, an id that is missing, empty, zero or not a whole number) counts as nothing
// parsed, so the stored record is never replaced by it.
Parsed parseRecord(const HttpResult &result);
// A reply whose success is an object: anything else (an array, a bare value) counts as
// nothing parsed, so nothing is taken from it.
Parsed parseObject(const HttpResult &result);
// The id is sent in requests and written in base 32 into the invitation link: a positive
// whole number, as a JSON number or as its decimal text.
bool hasUsableUserId(const QJsonObject &record);

// What a screen does with a reply that is not a success.
struct Conventions {
    std::function<void()> unparsed = {};                      // nothing when empty
    std::function<void(const QString &errorText)> error = {}; // showErrorReplyAlert() when empty
};
// The success, or nullopt once the conventions have handled the reply.
std::optional<Parsed> triage(const Parsed &reply, const Conventions &conventions = {});
inline std::optional<Parsed> triage(const HttpResult &result, const Conventions &conventions = {})
{
    return triage(parse(result), conventions);
}

// The alert text of a refused sign-in: the session text for "session_error", the locked
// account's (with the customer-service number) for "帐号被封", else the reply's own.
QString signInErrorText(const QString &errorText);

// "提示" with the text and "确定" (errors and news alike); `done` hears the button. The
// notice while it is open (RequestFeedback::tell).
QObject *showNotice(const QString &text, std::function<void(int)> done = {});
// "提示" / "身份验证失败，请退出重新登录" / "确定".
void showSessionFailedAlert();
// An error reply's alert: the session alert for "session_error", else the reply's text.
void showErrorReplyAlert(const Parsed &reply);
void showErrorReplyAlert(const QString &errorText);
} // namespace Reply
