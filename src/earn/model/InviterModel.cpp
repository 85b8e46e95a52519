#include "earn/model/InviterModel.h"

#include "net/HttpUtil.h"
#include "platform/UserDefaults.h"
#include "protocol/ApiNames.h"
#include "protocol/ReplyFields.h"
#include "store/JsonValue.h"
#include "store/KorConfigDeviceInfo.h"
#include "store/RewardBooking.h"
#include "store/UserRecord.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace {
// 1 once the record names an inviter (or "0" for nobody): the server has done the task.
qint64 inviterNamed(const UserRecord &record) { return !record.referer().isEmpty() && !record.hasNoReferer(); }
} // namespace

InviterModel::InviterModel()
    : FeatureModel({SilentReLogin::Form::Plain, SilentReLogin::Trigger::UnparsableReply, {}},
                   {Api::finishUserTaskReferer})
{
    keyEndpoint(Api::finishUserTaskReferer, &m_codeKey);
}

void InviterModel::confirm(const QString &code)
{
    HttpUtil::post(Api::finishUserTaskReferer, this)
        .idempotent(m_codeKey.keyFor({code}, inviterNamed(UserRecord::reloaded())))
        .send({{Param::refererCode, code},
               {Param::imei, KorConfigDeviceInfo::getDeviceID()},
               {Param::token, KorConfigDeviceInfo::getFinishToken()}});
}

void InviterModel::reply(const HttpResult &result, const Reply::Parsed &parsed)
{
    const auto reply = relogin().ownReply(result, parsed);
    if (!reply)
        return;
    UserDefaults::setFlag(kFlag, false);
    const QJsonValue point = reply->object().value(ReplyField::point);
    // The answer to a claim sent again after a re-login may be the server's first answer, and
    // the record the re-login brought then has the reward booked already.
    if (!m_codeKey.countedInServerRecord(inviterNamed(UserRecord::reloaded())))
        RewardBooking::bookEarnedReward(point);
    QPointer<InviterModel> self(this);
    QObject *notice = Reply::showNotice(u"恭喜您获得%1Lumbi"_s.arg(JsonValue::textOr(point)), [self](int) {
        if (self)
            emit self->rewardNoticeClosed();
    });
    emit rewarded(notice);
}
