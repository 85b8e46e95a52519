/*
 * Books the points an offer wall earned and tells the user. Nothing is shown when booking refuses
 * the value, or when its whole value is 0 or below, so a zero credit counts the task silently.
 */
#include "earn/WallReward.h"

#include "net/Reply.h"
#include "protocol/ReplyFields.h"
#include "store/JsonValue.h"
#include "store/RewardBooking.h"

using namespace Qt::StringLiterals;

namespace WallReward {
void credit(const QJsonValue &point, const QJsonObject &reply)
{
    if (!RewardBooking::bookEarnedReward(point))
        return;
    const qint64 shown = JsonValue::intValue(point);
    if (shown <= 0)
        return;
    const bool doubled = JsonValue::intValue(reply.value(ReplyField::isDouble)) == 1;
    Reply::showNotice(doubled ? u"完成体验应用任务成功,双倍活动获得%1Lumbi奖励。"_s.arg(shown)
                              : u"完成体验应用任务成功,获得%1Lumbi奖励。"_s.arg(shown));
}
} // namespace WallReward
