#pragma once

#include <QString>

// The phone platform's reading of numbers in text: leading white space, an optional sign,
// then as many digits as there are; 0 when there are none. "1500.000000" reads as 1500.
namespace TextNumber {
qint64 leadingInteger(QStringView text);
double leadingDouble(QStringView text);
// Whether the text begins with a number at all ("12abc", " -3", ".5"), as opposed to reading
// as 0 for want of one ("abc", "", "-").
bool hasLeadingNumber(QStringView text);
} // namespace TextNumber
