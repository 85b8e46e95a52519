#pragma once

#include <QJsonValue>
#include <QString>

// Point counts in units of 10,000 ("万"), as the exchange tab, the mine tab and my data show
// them; callers append "万" themselves.
namespace WanText {
// "%.1f" of the count / 10,000; exactly "0" stays "0". A number or a text (leading-digits
// reading, 0 when none); a missing value reads as 0.0.
QString getWanFromGe(const QJsonValue &points);
} // namespace WanText
