#pragma once

#include <QJsonValue>

// Local mirrors of what the server has already credited or debited. Each reloads
// "kUser.json" first, so a booking never writes an older record over a newer one, then
// writes the record back whole and leaves it in KorBusinessContext::userDic.
namespace RewardBooking {
// available += P ("%d"), points += P ("%f"), tasks += 1 ("%d").
void bookReward(const QJsonValue &point);
// A reward the server granted (sign-in, gifts, liveness, free shake, sharing, login, inviter
// code, a wall's task): booked as bookReward() when "point" is a number of points that is not
// negative, so that a reward of 0 still counts its task; a negative, a text that is no number
// or a missing value book nothing. True when it booked. Screens that count only a reward of
// points (the login points, a wall's point query) test for one themselves.
bool bookEarnedReward(const QJsonValue &point);
// The same without counting a task (web-game bridge, slot-machine win).
void bookRewardWithoutTask(const QJsonValue &point);
// Paid shake lottery: available and points both += P as "%f", tasks += 1.
void bookRewardAvailableAsDouble(const QJsonValue &point);
// Slot-machine stake taken before a spin: points -= bet ("%f"), available -= bet ("%d").
void debitStake(qint64 bet);
// Accepted order: exchanged_count += 1, available -= price, exchanged_points += price (all "%d").
void bookExchange(qint64 price);
} // namespace RewardBooking
