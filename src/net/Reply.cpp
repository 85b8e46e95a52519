#include "net/Reply.h"

#include "platform/Alert.h"
#include "store/JsonValue.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace Reply {
Parsed parse(const std::optional<QString> &body)
{
    Parsed p;
    if (!body)
        return p;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || doc.isNull())
        return p;
    if (doc.isObject() && doc.object().contains(u"error"_s)) {
        p.kind = Kind::Error;
        p.errorText = JsonValue::textOr(doc.object().value(u"error"_s));
        return p;
    }
    p.kind = Kind::Success;
    p.value = doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
    return p;
}

bool hasUsableUserId(const QJsonObject &record)
{
    const QJsonValue id = record.value(u"id"_s);
    if (!id.isDouble() && !id.isString())
        return false;
    const QString text = JsonValue::textOr(id);
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    // Only the plain decimal form: no sign, spaces, leading zeros or fractions.
    return ok && n > 0 && QString::number(n) == text;
}

Parsed parseRecord(const HttpResult &result)
{
    Parsed p = parse(result);
    if (p.kind == Kind::Success && !(p.value.isObject() && hasUsableUserId(p.object())))
        return Parsed{};
    return p;
}

void showErrorAlert(const QString &text) { Alert::show(u"提示"_s, text, {u"确定"_s}); }
void showSessionFailedAlert() { showErrorAlert(u"身份验证失败，请退出重新登录"_s); }

void showErrorReplyAlert(const Parsed &reply)
{
    if (reply.isSessionError())
        showSessionFailedAlert();
    else
        showErrorAlert(reply.errorText);
}
} // namespace Reply
