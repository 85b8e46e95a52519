/*
 * Applies reward and cost changes to the stored user record through book(), which loads the file
 * into the shared context, edits the loaded object in place and saves it whole. Counters are read
 * through JsonValue in whatever form they are stored. They are written back as texts: integers
 * through the Saturating helpers, and doubles clamped short of infinity.
 */
#include "store/RewardBooking.h"

#include "protocol/ApiNames.h"
#include "protocol/Saturating.h"
#include "store/JsonValue.h"
#include "store/KorBusinessContext.h"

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
    // change edits the very object that userDic holds, so saveUserDic() writes exactly the edited
    // record.
    change(user);
    context.saveUserDic();
}

void addInt(QJsonObject &user, const QString &key, qint64 delta)
{
    user.insert(key, formatInt(Saturating::add(intValue(user.value(key)), delta)));
}
void subtractInt(QJsonObject &user, const QString &key, qint64 delta)
{
    user.insert(key, formatInt(Saturating::subtract(intValue(user.value(key)), delta)));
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
        // A JSON point of 12.7 adds 12 to the integer count, because intValue() truncates, and
        // adds 12.7 to the double total.
        addInt(u, UserField::availablePointsCount, intValue(point));
        addDouble(u, UserField::pointsCount, doubleValue(point));
        addInt(u, UserField::tasksCount, 1);
    });
}

bool bookEarnedReward(const QJsonValue &point)
{
    // A reply's "point" may be anything; a reward never takes points away.
    if (!JsonValue::isNumber(point) || doubleValue(point) < 0)
        return false;
    bookReward(point);
    return true;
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
        // The double total takes the negated stake, while the integer count is debited through
        // subtractInt().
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
