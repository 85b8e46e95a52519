/*
 * Reads reply values as numbers or text, whatever JSON type they arrived as. Booleans become 1 or
 * 0, texts go through TextNumber's leading-number readers, and null, arrays and objects become 0
 * or nullopt. text() underlies textOr() and hasText(), and the two format functions write values
 * in the text forms that intValue() and doubleValue() read back.
 */
#include "store/JsonValue.h"

#include "platform/TextNumber.h"

#include <cmath>
#include <limits>

namespace JsonValue {
qint64 intValue(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::Bool:
        return v.toBool() ? 1 : 0;
    case QJsonValue::Double: {
        const double d = v.toDouble();
        if (std::isnan(d))
            return 0;
        // 2^63 and beyond do not fit; -2^63 itself does.
        constexpr double kTwoTo63 = 9223372036854775808.0;
        // Converting a double outside the qint64 range would be undefined, so it saturates
        // instead: 1e19 gives the maximum and -1e19 the minimum, while -2^63 exactly meets the
        // second test and gives that same minimum.
        if (d >= kTwoTo63)
            return std::numeric_limits<qint64>::max();
        if (d <= -kTwoTo63)
            return std::numeric_limits<qint64>::min();
        return static_cast<qint64>(d); // truncates toward zero
    }
    case QJsonValue::String:
        return TextNumber::leadingInteger(v.toString());
    default:
        return 0;
    }
}

double doubleValue(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::Bool:
        return v.toBool() ? 1.0 : 0.0;
    case QJsonValue::Double:
        return v.toDouble();
    case QJsonValue::String:
        return TextNumber::leadingDouble(v.toString());
    default:
        return 0.0;
    }
}

bool isNumber(const QJsonValue &v)
{
    return v.isDouble() || (v.isString() && TextNumber::hasLeadingNumber(v.toString()));
}

std::optional<QString> text(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QJsonValue::Double: {
        const double d = v.toDouble();
        // Whole numbers inside the qint64 range print with no fraction or exponent, so 12000.0
        // gives "12000"; other values take the shortest form that reads back to the same double,
        // so 1.5 gives "1.5".
        if (std::trunc(d) == d && std::fabs(d) < 9223372036854775808.0)
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    default:
        return std::nullopt;
    }
}

QString textOr(const QJsonValue &v, const QString &fallback) { return text(v).value_or(fallback); }

bool hasText(const QJsonValue &v)
{
    const auto t = text(v);
    return t && !t->isEmpty();
}

QString formatInt(qint64 v) { return QString::number(v); }
// "%f" always writes six decimals, so 5300 becomes "5300.000000".
QString formatDouble(double v) { return QString::asprintf("%f", v); }
} // namespace JsonValue
