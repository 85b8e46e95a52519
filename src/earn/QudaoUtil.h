#pragma once

#include <QString>
#include <optional>

// The per-wall "opened" markers: set when a wall is opened, so that the next appearance of
// the channel screen asks the server for that wall's points.
class QudaoUtil
{
public:
    static void setSelectPoint(const QString &wallId);
    static std::optional<QString> getSelectPoint(const QString &wallId);
    static void clearSelectPoint(const QString &wallId);
    static void putQuDao(const QString &wallId);
    static bool checkIsQuDao(const QString &wallId);
};
