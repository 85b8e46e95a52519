#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>

// Reply values read with the phone platform's text semantics. Numbers may arrive as JSON
// numbers or as texts ("1500", "5300.000000"); never call toInt()/toString() on them.
namespace JsonValue {
qint64 intValue(const QJsonValue &v); // leading digits of a text, 0 when none
double doubleValue(const QJsonValue &v);
// A JSON number, or a text that begins with one: what intValue() and doubleValue() read as a
// number rather than as 0 for want of one.
bool isNumber(const QJsonValue &v);
// The value as text: 12000 -> "12000", 1.5 -> "1.5"; null and missing -> nullopt.
std::optional<QString> text(const QJsonValue &v);
QString textOr(const QJsonValue &v, const QString &fallback = {});
// Present and not the empty text.
bool hasText(const QJsonValue &v);

// "%d" and "%f" as the phone formats them.
QString formatInt(qint64 v);
QString formatDouble(double v); // six decimals
} // namespace JsonValue
