#include "store/RewardBooking.h"

#include "store/JsonValue.h"
#include "store/KorBusinessContext.h"

#include <functional>

using namespace Qt::StringLiterals;
using JsonValue::doubleValue;
using JsonValue::formatDouble;
using JsonValue::formatInt;
using JsonValue::intValue;

namespace {
const QString kAvailable = u"available_points_count"_s;
const QString kPoints = u"points_count"_s;
const QString kTasks = u"tasks_count"_s;

void book(const std::function<void(QJsonObject &)> &change)
{
    auto &context = KorBusinessContext::sharedInstance();
    QJsonObject &user = context.loadUserDic();
    change(user);
    context.saveUserDic();
}

void addInt(QJsonObject &user, const QString &key, qint64 delta)
{
    user.insert(key, formatInt(intValue(user.value(key)) + delta));
}
void addDouble(QJsonObject &user, const QString &key, double delta)
{
    user.insert(key, formatDouble(doubleValue(user.value(key)) + delta));
}
} // namespace

namespace RewardBooking {
void bookReward(const QJsonValue &point)
{
    book([&](QJsonObject &u) {
        addInt(u, kAvailable, intValue(point));
        addDouble(u, kPoints, doubleValue(point));
        addInt(u, kTasks, 1);
    });
}

void bookRewardWithoutTask(const QJsonValue &point)
{
    book([&](QJsonObject &u) {
        addInt(u, kAvailable, intValue(point));
        addDouble(u, kPoints, doubleValue(point));
    });
}

void bookRewardAvailableAsDouble(const QJsonValue &point)
{
    book([&](QJsonObject &u) {
        addDouble(u, kAvailable, doubleValue(point));
        addDouble(u, kPoints, doubleValue(point));
        addInt(u, kTasks, 1);
    });
}

void debitStake(qint64 bet)
{
    book([&](QJsonObject &u) {
        addDouble(u, kPoints, -static_cast<double>(bet));
        addInt(u, kAvailable, -bet);
    });
}

void bookExchange(qint64 price)
{
    book([&](QJsonObject &u) {
        addInt(u, u"exchanged_count"_s, 1);
        addInt(u, kAvailable, -price);
        addInt(u, u"exchanged_points_count"_s, price);
    });
}
} // namespace RewardBooking
