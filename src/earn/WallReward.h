#pragma once

#include <QJsonObject>
#include <QJsonValue>

// Points the service credited for an offer wall, booked as one task and announced.
namespace WallReward {
// Books `point` as an earned reward (0 counts the task) and, when its whole value is above 0,
// shows "提示" with the amount, in the double-points wording when the reply's "isDouble" is 1.
void credit(const QJsonValue &point, const QJsonObject &reply);
} // namespace WallReward
