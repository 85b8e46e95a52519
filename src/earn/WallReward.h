#pragma once

#include <QJsonObject>
#include <QJsonValue>

// Points the service credited for an offer wall, booked as one task and announced.
namespace WallReward {
// Books `point` when its whole value is above 0 and shows "提示" with the amount, in the
// double-points wording when the reply's "isDouble" is 1. Nothing happens for no points.
void credit(const QJsonValue &point, const QJsonObject &reply);
} // namespace WallReward
