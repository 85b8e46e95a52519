/*
 * Classifies a reply body as nothing parsed, an error object or a success, and can narrow a
 * success to a user record or an object. triage sends the non-successes to a screen's callbacks or
 * to the standard notices. Every notice here is the same titled one-button alert, raised through
 * RequestFeedback.
 */
#include "net/Reply.h"

#include "net/RequestFeedback.h"
#include "protocol/ApiNames.h"
#include "store/AppConfig.h"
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
    // An absent body, or text that fails to parse as JSON, stays Unparsed.
    if (error.error != QJsonParseError::NoError || doc.isNull())
        return p;
    // Any object with the error member is an error, even if it has other fields; an array is never
    // one.
    if (doc.isObject() && doc.object().contains(ErrorCode::member)) {
        p.kind = Kind::Error;
        p.errorText = JsonValue::textOr(doc.object().value(ErrorCode::member));
        return p;
    }
    p.kind = Kind::Success;
    p.value = doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
    return p;
}

bool hasUsableUserId(const QJsonObject &record)
{
    const QJsonValue id = record.value(UserField::id);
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
    // A narrowed-out success becomes a default Parsed, that is Unparsed. Error replies pass
    // through unchanged.
    if (p.kind == Kind::Success && !(p.value.isObject() && hasUsableUserId(p.object())))
        return Parsed{};
    return p;
}

Parsed parseObject(const HttpResult &result)
{
    Parsed p = parse(result);
    if (p.kind == Kind::Success && !p.value.isObject())
        return Parsed{};
    return p;
}

std::optional<Parsed> triage(const Parsed &reply, const Conventions &conventions)
{
    switch (reply.kind) {
    case Kind::Unparsed:
        // Without an unparsed callback, an unparsed reply is dropped silently.
        if (conventions.unparsed)
            conventions.unparsed();
        return std::nullopt;
    case Kind::Error:
        if (conventions.error)
            conventions.error(reply.errorText);
        else
            showErrorReplyAlert(reply.errorText);
        return std::nullopt;
    case Kind::Success:
        break;
    }
    return reply;
}

QString signInErrorText(const QString &errorText)
{
    if (errorText == kSessionError)
        return kSessionFailed;
    // Appends the configured customer-service number to the fixed locked-account text.
    if (errorText == kLockedAccount)
        return u"帐号被临时锁定，请咨询客服QQ"_s + AppConfig::instance().customerServiceNumber;
    return errorText;
}

QObject *showNotice(const QString &text, std::function<void(int)> done)
{
    // The only button is OK, so done hears index 0.
    return RequestFeedback::current().tell(kNoticeTitle, text, {kOk}, std::move(done));
}

void showSessionFailedAlert() { showNotice(kSessionFailed); }

void showErrorReplyAlert(const QString &errorText)
{
    if (errorText == kSessionError)
        showSessionFailedAlert();
    else
        showNotice(errorText);
}

void showErrorReplyAlert(const Parsed &reply) { showErrorReplyAlert(reply.errorText); }
} // namespace Reply
