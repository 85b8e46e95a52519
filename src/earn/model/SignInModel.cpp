/*
 * Drives three endpoints through FeatureModel: appeared asks for the user's level entries, signIn
 * and claimGift post finishes under idempotency keys from two ActionKeys, and reply routes each
 * answer to one handler by its resultType. A session error anywhere in a reply body triggers one
 * silent re-login instead of any handling. A sign-in answer books the reward and raises the stored
 * sign-in days and level only when the reloaded server record has not counted it already; gift
 * answers are always booked.
 */
#include "earn/model/SignInModel.h"

#include "net/HttpUtil.h"
#include "platform/Log.h"
#include "protocol/ApiNames.h"
#include "protocol/DailyRewards.h"
#include "protocol/ErrorCodes.h"
#include "protocol/ReplyFields.h"
#include "protocol/Saturating.h"
#include "store/JsonValue.h"
#include "store/KorBusinessContext.h"
#include "store/KorConfigDeviceInfo.h"
#include "store/RewardBooking.h"
#include "store/UserRecord.h"

#include <algorithm>

using namespace Qt::StringLiterals;

// Replies to the three listed endpoints reach reply(); a session error found in the body triggers
// the full silent re-login form.
SignInModel::SignInModel()
    : FeatureModel({SilentReLogin::Form::Full, SilentReLogin::Trigger::SessionErrorInBody, {}},
                   {Api::usersLevel, Api::finishUserTaskSign, Api::finishUserTaskLevel})
{
    // Each finish endpoint is tied to its own ActionKey, so sign-in and gift keys never mix.
    keyEndpoint(Api::finishUserTaskSign, &m_signInKey);
    keyEndpoint(Api::finishUserTaskLevel, &m_giftKey);
}

void SignInModel::appeared()
{
    // Recording the appearance allows the one silent re-login reply() may trigger.
    noteAppearance();
    HttpUtil::get(Api::usersLevel, this)
        .quiet()
        .cancellable()
        .send({{Param::token, KorConfigDeviceInfo::getCommonlyToken()}});
}

void SignInModel::signIn(bool shared)
{
    // A user's action may log in again once, as an appearance may.
    noteAppearance();
    RequestParams params{{Param::token, KorConfigDeviceInfo::getFinishToken()},
                         {Param::phoneType, u"ios"_s},
                         {Param::imei, KorConfigDeviceInfo::getDeviceID()}};
    // A plain sign-in sends no type at all, so value(Param::type) below reads empty and the plain
    // and shared forms are keyed apart.
    if (shared)
        params.set(Param::type, u"1"_s);
    // The key is asked for with the type and the sign-in count of a freshly reloaded record.
    const QByteArray key = m_signInKey.keyFor({params.value(Param::type)}, UserRecord::reloaded().signCount());
    HttpUtil::post(Api::finishUserTaskSign, this).quiet().cancellable().idempotent(key).send(params);
}

void SignInModel::claimGift(int tag)
{
    const Protocol::LevelGift *gift = Protocol::levelGiftOfTag(tag);
    // An unknown tag sends nothing and shows nothing.
    if (!gift)
        return;
    const UserRecord record = UserRecord::current();
    // Level and total points are checked locally against the current record, so a gift the user
    // cannot afford never reaches the server; the notice names the points needed.
    if (record.level() < gift->level) {
        Reply::showNotice(u"您的等级还不够，无法领取！"_s);
        return;
    }
    const qint64 needed = Protocol::giftPointsNeeded(*gift);
    if (record.points() < needed) {
        Reply::showNotice(u"您的总Lumbi不够%1，加油赚Lumbi吧！"_s.arg(needed));
        return;
    }
    noteAppearance();
    // The server's task id is the tag plus kGiftTaskIdBase, and the gift key is scoped by that id
    // alone.
    const QString taskId = QString::number(tag + Protocol::kGiftTaskIdBase);
    HttpUtil::post(Api::finishUserTaskLevel, this)
        .quiet()
        .cancellable()
        .idempotent(m_giftKey.keyFor({taskId}))
        .send({{Param::token, KorConfigDeviceInfo::getFinishToken()},
               {Param::phoneType, u"ios"_s},
               {Param::imei, KorConfigDeviceInfo::getDeviceID()},
               {Param::taskId, taskId}});
}

void SignInModel::reply(const HttpResult &result, const Reply::Parsed &parsed)
{
    // A lost session anywhere in the body: one silent login, then the session alert.
    if (result.resultStr && result.resultStr->contains(Reply::kSessionError)) {
        Log::write(u"重新登录"_s);
        relogin().reLoginOnce();
        return;
    }
    // Any resultType other than the level list or the sign-in is treated as a gift answer.
    if (result.resultType == Api::usersLevel)
        levelReply(parsed);
    else if (result.resultType == Api::finishUserTaskSign)
        signInReply(parsed);
    else
        giftReply(parsed);
}

void SignInModel::levelReply(const Reply::Parsed &reply)
{
    // A non-array reply reads as an empty list, which ends in an empty giftsClaimed list.
    const QJsonArray list = reply.value.isArray() ? reply.array() : QJsonArray();
    const QJsonObject first = list.isEmpty() ? QJsonObject() : list.first().toObject();
    // Only the first entry is checked for an error member; when one is there its text is shown and
    // no signal is emitted.
    if (first.contains(ErrorCode::member)) {
        Reply::showNotice(JsonValue::textOr(first.value(ErrorCode::member)));
        return;
    }
    QList<int> claimed;
    for (const QJsonValue &entry : list) {
        const qint64 task = JsonValue::intValue(entry.toObject().value(ReplyField::level));
        // The clamp keeps a large qint64 from wrapping in the int cast: 5000000000 becomes 1000
        // and is looked up as task 1000.
        if (const Protocol::LevelGift *gift = Protocol::levelGiftOfTask(int(std::clamp<qint64>(task, -1, 1000))))
            claimed.append(gift->tag);
    }
    // Entries whose level matches no gift are skipped, so the list holds only known tags.
    emit giftsClaimed(claimed);
}

void SignInModel::signInReply(const Reply::Parsed &reply)
{
    // Every Error reply is shown as the already-signed-in notice, whatever its own error text.
    if (reply.kind == Reply::Kind::Error) {
        Reply::showNotice(u"您已经签到过了,明天再来吧!"_s);
        return;
    }
    // Unparsed or non-object replies are dropped with no notice and no signal.
    if (reply.kind == Reply::Kind::Unparsed || !reply.value.isObject())
        return;
    const QJsonValue point = reply.object().value(ReplyField::point);
    // The answer to a sign-in sent again after a re-login may be the server's first answer, and
    // the record the re-login brought then has the day booked already.
    if (!m_signInKey.countedInServerRecord(UserRecord::reloaded().signCount())) {
        RewardBooking::bookEarnedReward(point);
        // The level follows the days signed in.
        QJsonObject &record = KorBusinessContext::sharedInstance().userDic;
        // Saturating add keeps the day count from overflowing: 6 days become 7, and the level is
        // then levelForSignDays(7).
        const qint64 days = Saturating::add(UserRecord(record).signCount(), 1);
        record.insert(UserField::signCount, JsonValue::formatInt(days));
        record.insert(UserField::level, JsonValue::formatInt(Protocol::levelForSignDays(days)));
        // The count and level are changed inside the shared userDic and only then saved.
        KorBusinessContext::sharedInstance().saveUserDic();
    }
    // The signal and notice follow even when the booking was skipped, since the server still
    // granted the day.
    emit rewarded();
    Reply::showNotice(u"签到成功，恭喜您获得%1Lumbi"_s.arg(JsonValue::textOr(point)));
}

void SignInModel::giftReply(const Reply::Parsed &reply)
{
    if (reply.kind == Reply::Kind::Error) {
        Reply::showNotice(reply.errorText);
        return;
    }
    if (reply.kind == Reply::Kind::Unparsed || !reply.value.isObject())
        return;
    const QJsonValue point = reply.object().value(ReplyField::point);
    // Gift answers are booked without the server-record check the sign-in uses.
    RewardBooking::bookEarnedReward(point);
    emit rewarded();
    Reply::showNotice(u"恭喜您获得%1Lumbi"_s.arg(JsonValue::textOr(point)));
}
