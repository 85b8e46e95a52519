#include "store/RewardBooking.h"

#include "protocol/ApiNames.h"
#include "store/JsonValue.h"
#include "store/KorBusinessContext.h"

#include <QtNumeric>
#include <cmath>
#include <functional>
#include <limits>

using JsonValue::doubleValue;
using JsonValue::formatDouble;
using JsonValue::formatInt;
using JsonValue::intValue;

namespace {
void book(const std::function<void(QJsonObject &)> &change)
{
    auto &context = KorBusinessContext::sharedInstance();
    QJsonObject &user = context.loadUserDic();
    change(user);
    context.saveUserDic();
}

// Saturating: a reply's "point" may be anything up to the largest 64-bit value, and a sum
// past it must not wrap into a negative balance.
constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

void addInt(QJsonObject &user, const QString &key, qint64 delta)
{
    qint64 sum = 0;
    if (qAddOverflow(intValue(user.value(key)), delta, &sum))
        sum = delta > 0 ? kMax : kMin;
    user.insert(key, formatInt(sum));
}
void subtractInt(QJsonObject &user, const QString &key, qint64 delta)
{
    qint64 difference = 0;
    if (qSubOverflow(intValue(user.value(key)), delta, &difference))
        difference = delta < 0 ? kMax : kMin;
    user.insert(key, formatInt(difference));
}
void addDouble(QJsonObject &user, const QString &key, double delta)
{
    double sum = doubleValue(user.value(key)) + delta;
    // "inf" would read back as 0.
    if (std::isinf(sum))
        sum = std::copysign(std::numeric_limits<double>::max(), sum);
    user.insert(key, formatDouble(sum));
}
} // namespace

namespace RewardBooking {
void bookReward(const QJsonValue &point)
{
    book([&](QJsonObject &u) {
        addInt(u, UserField::availablePointsCount, intValue(point));
        addDouble(u, UserField::pointsCount, doubleValue(point));
        addInt(u, UserField::tasksCount, 1);
    });
}

void bookRewardWithoutTask(const QJsonValue &point)
{
    book([&](QJsonObject &u) {
        addInt(u, UserField::availablePointsCount, intValue(point));
        addDouble(u, UserField::pointsCount, doubleValue(point));
    });
}

void bookRewardAvailableAsDouble(const QJsonValue &point)
{
    book([&](QJsonObject &u) {
        addDouble(u, UserField::availablePointsCount, doubleValue(point));
        addDouble(u, UserField::pointsCount, doubleValue(point));
        addInt(u, UserField::tasksCount, 1);
    });
}

void debitStake(qint64 bet)
{
    book([&](QJsonObject &u) {
        addDouble(u, UserField::pointsCount, -static_cast<double>(bet));
        subtractInt(u, UserField::availablePointsCount, bet);
    });
}

void bookExchange(qint64 price)
{
    book([&](QJsonObject &u) {
        addInt(u, UserField::exchangedCount, 1);
        subtractInt(u, UserField::availablePointsCount, price);
        addInt(u, UserField::exchangedPointsCount, price);
    });
}
} // namespace RewardBooking
