#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// The server's date texts, "yyyy-MM-dd HH:mm:ss" in the device's time zone.
class KorDateUtil
{
public:
    static std::optional<QDateTime> strToDate(const QString &text);
    // Whether the first date is strictly later than the second.
    static bool dateCheck1(const QDateTime &first, const QDateTime &check2);
};
