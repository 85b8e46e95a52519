#pragma once

#include <QtNumeric>
#include <limits>

// Sums of point counts, in the app (numbers from the server or the stored record) and in the
// sandbox: they stop at the ends of the 64-bit range instead of overflowing (undefined, and a
// wrapped sum changes its sign).
namespace Saturating {
inline qint64 add(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (!qAddOverflow(a, b, &sum))
        return sum;
    return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

inline qint64 subtract(qint64 a, qint64 b)
{
    qint64 difference = 0;
    if (!qSubOverflow(a, b, &difference))
        return difference;
    return b < 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}
} // namespace Saturating
