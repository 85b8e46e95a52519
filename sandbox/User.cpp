#include "sandbox/User.h"

using namespace Qt::StringLiterals;

namespace Sandbox {

QJsonObject User::toRecord() const
{
    QJsonObject o;
    o.insert(u"id"_s, id);
    o.insert(u"mobile"_s, isVisitor() ? QString() : mobile);
    o.insert(u"password"_s, isVisitor() ? QString() : passwordDigest);
    o.insert(u"nickname"_s, nickname);
    o.insert(u"qq"_s, qq);
    o.insert(u"alipay"_s, alipay);
    o.insert(u"level"_s, level);
    o.insert(u"sign_count"_s, signCount);
    o.insert(u"points_count"_s, pointsCount);
    o.insert(u"available_points_count"_s, availablePointsCount);
    o.insert(u"tasks_count"_s, tasksCount);
    o.insert(u"exchanged_count"_s, exchangedCount);
    o.insert(u"exchanged_points_count"_s, exchangedPointsCount);
    o.insert(u"referer_count"_s, refererCount);
    o.insert(u"spread_count"_s, spreadCount);
    o.insert(u"spread_valid"_s, spreadValid);
    o.insert(u"referer"_s, referer.isEmpty() ? u"-1"_s : referer);
    return o;
}

} // namespace Sandbox
