#include "store/WanText.h"

#include "store/JsonValue.h"

#include <QByteArray>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {
// The C library's "%.1f": ties round as the platform's printf does ("2500" gives "0.2").
QString oneDecimal(double value)
{
    const int length = std::snprintf(nullptr, 0, "%.1f", value);
    if (length <= 0)
        return {};
    QByteArray text(length, '\0');
    std::snprintf(text.data(), text.size() + 1, "%.1f", value);
    return QString::fromLatin1(text);
}
} // namespace

namespace WanText {
QString getWanFromGe(const QJsonValue &points)
{
    if (JsonValue::text(points) == u"0"_s)
        return u"0"_s;
    return oneDecimal(JsonValue::doubleValue(points) / 10000.0);
}
} // namespace WanText
