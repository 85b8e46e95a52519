/*
 * Fetches today's liveness shares and claims the reward for full liveness. loadFigures clears the
 * figures, and its reply sums the four shares into total. claim sends only at a total of exactly
 * 100, as an enciphered finish report posted under an idempotency key from m_claimKey. Replies are
 * routed by endpoint: the figures go through the re-login check, the claim through plain triage.
 */
#include "earn/model/LivenessModel.h"

#include "earn/model/ScoreReport.h"
#include "net/HttpUtil.h"
#include "platform/Log.h"
#include "protocol/ApiNames.h"
#include "protocol/ReplyFields.h"
#include "protocol/Saturating.h"
#include "store/JsonValue.h"
#include "store/KorConfigDeviceInfo.h"
#include "store/RewardBooking.h"

#include <algorithm>

using namespace Qt::StringLiterals;

LivenessModel::LivenessModel()
    : FeatureModel({SilentReLogin::Form::Plain, SilentReLogin::Trigger::UnparsableReply, {}},
                   {Api::userActiveCountByDay, Api::finishUserTask1001})
{
    keyEndpoint(Api::finishUserTask1001, &m_claimKey);
}

void LivenessModel::loadFigures()
{
    m_figures = {};
    HttpUtil::get(Api::userActiveCountByDay, this).send();
}

// Maps total onto 0 to 1: a total of 73 gives 0.73, 150 clamps to 1, and a negative total gives 0.
double LivenessModel::progress() const { return std::clamp(double(m_figures.total) / 100.0, 0.0, 1.0); }

void LivenessModel::claim()
{
    // Only exactly 100 sends; any other total, above or below, shows the notice instead.
    if (m_figures.total == 100) {
        sendClaim(kPoints, kTaskId);
        return;
    }
    Reply::showNotice(u"您的今日活跃度不足100%,不能领取奖励。加油哦～"_s);
}

void LivenessModel::sendClaim(const QString &points, const QString &taskId)
{
    // A claim sent again is the same request: its record keeps the first attempt's time.
    const QByteArray key = m_claimKey.keyFor({taskId, points});
    // The time is the key's first attempt in milliseconds, printed as a decimal integer, so a
    // repeat of the same claim enciphers the same time.
    const QString time = QString::asprintf("%lli", static_cast<long long>(m_claimKey.firstAttemptMSecs()));
    const auto data = ScoreReport::encipher(ScoreReport::recordFor({}, taskId, points, time));
    // Without enciphered data nothing is sent, and only a log line records it.
    if (!data) {
        Log::write(u"liveness claim: the report could not be enciphered"_s);
        return;
    }
    // The day's claim, whatever time its record names.
    HttpUtil::post(Api::finishUserTask1001, this)
        .idempotent(key)
        .send({{Param::phoneType, u"ios"_s},
               {Param::data, *data},
               {Param::token, KorConfigDeviceInfo::getFinishToken()}});
}

void LivenessModel::reply(const HttpResult &result, const Reply::Parsed &parsed)
{
    // Any reply not from the figures endpoint is handled as the claim's.
    if (result.resultType == Api::userActiveCountByDay)
        figuresReply(result, parsed);
    else
        claimReply(parsed);
}

void LivenessModel::figuresReply(const HttpResult &result, const Reply::Parsed &parsed)
{
    const auto reply = relogin().ownReply(result, parsed);
    if (!reply)
        return;
    const QJsonObject figures = reply->object();
    Figures f;
    f.sign = JsonValue::intValue(figures.value(ReplyField::signActive));
    f.yaoyiyao = JsonValue::intValue(figures.value(ReplyField::yaoyiyaoActive));
    f.task = JsonValue::intValue(figures.value(ReplyField::taskActive));
    f.referer = JsonValue::intValue(figures.value(ReplyField::refererActive));
    // Saturating::add keeps the sum of four large shares from wrapping past the ends of the 64-bit
    // range.
    for (const qint64 share : {f.sign, f.yaoyiyao, f.task, f.referer})
        f.total = Saturating::add(f.total, share);
    m_figures = f;
    emit figuresChanged(m_figures);
}

void LivenessModel::claimReply(const Reply::Parsed &parsed)
{
    // An unparsable claim reply changes nothing; an error is shown, never a new login.
    const auto reply = Reply::triage(parsed);
    if (!reply)
        return;
    const QJsonValue point = reply->object().value(ReplyField::point);
    RewardBooking::bookEarnedReward(point);
    // The server pays it once a day, so the claim has done its work.
    emit claimed();
    Reply::showNotice(u"恭喜您，获得%1Lumbi奖励"_s.arg(JsonValue::textOr(point)));
}
