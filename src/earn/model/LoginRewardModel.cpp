/*
 * Claims the one-time login reward. A store flag of 1 marks it due, and selectPoint sets the flag
 * to 2 before anything else, so the reward is asked for once. It then sends a quiet, idempotent
 * GET unless the device check returns 1. A reply with positive points books them and shows the
 * notice.
 */
#include "earn/model/LoginRewardModel.h"

#include "net/HttpUtil.h"
#include "platform/Device.h"
#include "protocol/ApiNames.h"
#include "protocol/ReplyFields.h"
#include "store/DataUtil.h"
#include "store/JsonValue.h"
#include "store/KorConfigDeviceInfo.h"
#include "store/RewardBooking.h"

using namespace Qt::StringLiterals;

namespace {
// 1: due after a sign-in; 2: asked for.
const QString kLoginPointKey = u"is_login_point"_s;
} // namespace

LoginRewardModel::LoginRewardModel()
    : FeatureModel({}, {Api::selectPointLogin})
{
}

bool LoginRewardModel::isDue() { return DataUtil::readInteger(kLoginPointKey) == 1; }

void LoginRewardModel::selectPoint()
{
    // The mark is taken even when the device check below stops the request, so that claim is not
    // tried again.
    DataUtil::wrtiteInteger(2, kLoginPointKey);
    if (DataUtil::checkKeychainIDfa() == 1)
        return;
    // Sent once per sign-in: the key only makes a resend of it the same claim.
    HttpUtil::get(Api::selectPointLogin, this)
        .quiet()
        .idempotent()
        .send({{Param::imei, KorConfigDeviceInfo::getDeviceID()},
               {Param::imsi, Device::instance().sharedDeviceIdentifier()}});
}

void LoginRewardModel::reply(const HttpResult &, const Reply::Parsed &parsed)
{
    // Error texts are shown, except the session error, which is dropped without a notice.
    const auto reply = Reply::triage(parsed, {.error = [](const QString &text) {
                                         if (text != Reply::kSessionError)
                                             Reply::showNotice(text);
                                     }});
    if (!reply)
        return;
    const QJsonObject object = reply->object();
    const qint64 point = JsonValue::intValue(object.value(ReplyField::point));
    // No login points, no task.
    if (point <= 0)
        return;
    RewardBooking::bookEarnedReward(QJsonValue(point));
    const bool doubled = JsonValue::intValue(object.value(ReplyField::isDouble)) == 1;
    const QString text = doubled ? u"完成任务成功,双倍活动获得%1Lumbi奖励,详情查看任务记录。"_s
                                 : u"完成任务成功,获得%1Lumbi奖励,详情查看任务记录。"_s;
    // For the notice the points go through formatInt, while the booking above takes them as a
    // plain JSON number.
    Reply::showNotice(text.arg(JsonValue::formatInt(point)));
}
