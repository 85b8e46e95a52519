#pragma once

#include "net/HttpResult.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

// How every screen reads a reply: nothing parsed, an error object, or a success.
namespace Reply {
enum class Kind { Unparsed, Error, Success };

struct Parsed {
    Kind kind = Kind::Unparsed;
    QJsonValue value;  // the object or array of a success
    QString errorText; // the "error" member of an error reply, as text
    bool isSessionError() const { return kind == Kind::Error && errorText == QLatin1String("session_error"); }
    QJsonObject object() const { return value.toObject(); }
    QJsonArray array() const { return value.toArray(); }
};

Parsed parse(const std::optional<QString> &body);
inline Parsed parse(const HttpResult &result) { return parse(result.resultStr); }
// A login reply: only an object with a usable "id" is a user record; anything else (an
// array, {}, an id that is missing, empty, zero or not a whole number) counts as nothing
// parsed, so the stored record is never replaced by it.
Parsed parseRecord(const HttpResult &result);
// The id is sent in requests and written in base 32 into the invitation link: a positive
// whole number, as a JSON number or as its decimal text.
bool hasUsableUserId(const QJsonObject &record);

// "提示" with the text and "确定".
void showErrorAlert(const QString &text);
// "提示" / "身份验证失败，请退出重新登录" / "确定".
void showSessionFailedAlert();
// An error reply's alert: the session alert for "session_error", else the reply's text.
void showErrorReplyAlert(const Parsed &reply);
} // namespace Reply
