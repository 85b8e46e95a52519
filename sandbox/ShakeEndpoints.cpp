// The shake lotteries: the free draw of the day, the paid draws with their daily count, and
// the latest winners of both.
#include "sandbox/EndpointTable.h"
#include "sandbox/ListTime.h"
#include "sandbox/Service.h"

#include "protocol/ErrorCodes.h"
#include "protocol/ReplyFields.h"

#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace Sandbox {

namespace {

const QString kFreeUsed = u"今天已经摇过了"_s;
// The texts the paid lottery shows for its own checks, so a refusal reads the same.
const QString kNoTriesLeft = u"今年10次机会用完啦，明天再来吧"_s;
const QString kPointsShort = u"您的可用Lumbi不够！"_s;
const QString kShakeActivity = u"shake"_s;
const QString kPaidTaskId = u"26"_s;
// Points taken off the balance for each paid draw; the store refuses the draw when the balance is
// below this.
constexpr qint64 kPaidPrice = 1000;
// Counted per user and per day name from the server clock; the draw that would be the eleventh is
// refused.
constexpr int kPaidDailyLimit = 10;
constexpr int kWinnersShown = 50;

// Chances in a thousand, best prize first; what is left over wins nothing.
struct Prize {
    int perMille;
    const char16_t *name;
    qint64 points;
    const char16_t *title;
};
// The free chances add up to 5 + 15 + 80 + 200 + 700 = 1000, so a roll always lands on a prize.
const Prize kFreePrizes[] = {
    {5, u"一等奖2万Lumbi", 20000, nullptr},  {15, u"二等奖1万Lumbi", 10000, nullptr},
    {80, u"三等奖5000Lumbi", 5000, nullptr}, {200, u"四等奖2000Lumbi", 2000, nullptr},
    {700, u"五等奖500Lumbi", 500, nullptr},
};
// The paid chances add up to 492, so 508 rolls in a thousand win nothing. The first two prizes
// book no points and only carry a title.
const Prize kPaidPrizes[] = {
    {2, u"一等奖Q币10个", 0, u"恭喜您摇中一等奖:Q币10个，客服将与您联系"},
    {10, u"二等奖Q币1个", 0, u"恭喜您摇中二等奖:Q币1个，客服将与您联系"},
    {20, u"三等奖5万Lumbi", 50000, u"恭喜您摇中三等奖,奖励5万Lumbi"},
    {60, u"四等奖1万Lumbi", 10000, u"恭喜您摇中四等奖,奖励1万Lumbi"},
    {400, u"五等奖1000Lumbi", 1000, u"恭喜您摇中五等奖,奖励1000Lumbi"},
};
const QString kNoPaidPrize = u"很遗憾，这次没有摇中，再试一次吧！"_s;

template<size_t N>
const Prize *draw(const Prize (&prizes)[N])
{
    // The roll is 0 to 999, and each prize's share is subtracted in turn. For example, roll 30 in
    // the free table passes 5 (leaving 25) and 15 (leaving 10), then 10 < 80 gives the third prize
    // of 5000.
    int roll = static_cast<int>(QRandomGenerator::global()->bounded(1000));
    for (const Prize &prize : prizes) {
        if (roll < prize.perMille)
            return &prize;
        roll -= prize.perMille;
    }
    return nullptr;
}

// The day follows nowMSecs(), so fixing the clock with setNowMSecs also moves the day that the
// limits count.
DailyStore::Day today(Service &service) { return DailyStore::dayOf(service.nowMSecs()); }

ApiReply serverError() { return ApiReply::error(ErrorCode::serverError, 500); }

ApiReply freeShake(Service &service, const ApiCall &call)
{
    // The free draw requires an imei parameter, and an empty one is refused before the user is
    // looked up.
    if (call.text(Param::imei).isEmpty())
        return ApiReply::error(ErrorCode::userTaskError);
    const QString userId = call.request.sessionUser;
    const auto user = service.users().byId(userId);
    // An unknown user and a banned one get the same error here, unlike the paid draw.
    if (!user || user->banned)
        return ApiReply::error(ErrorCode::userTaskError);
    const Prize *prize = draw(kFreePrizes);
    if (!prize)
        prize = &kFreePrizes[std::size(kFreePrizes) - 1]; // the free draw always wins something
    const DailyStore::Day day = today(service);
    // The store checks for an earlier free draw that day and books the points in one transaction,
    // so two concurrent calls cannot both win.
    switch (service.shakes().drawFree(userId, day.name, {QString::fromUtf16(prize->name), prize->points},
                                      service.nowMSecs())) {
    case ShakeStore::Outcome::Granted:
        // The activity is noted only for a granted draw; a refused or failed one leaves the daily
        // liveness unchanged.
        service.daily().noteActivity(userId, day, kShakeActivity);
        return ApiReply::json(QJsonObject{{ReplyField::point, QString::number(prize->points)}});
    case ShakeStore::Outcome::Already:
        return ApiReply::error(kFreeUsed);
    case ShakeStore::Outcome::NoUser:
        return ApiReply::error(ErrorCode::sessionError);
    default:
        break;
    }
    return serverError();
}

ApiReply paidCount(Service &service, const ApiCall &call)
{
    // Only task id "26" is answered; any other id, even a valid one, is rejected before counting.
    if (call.text(Param::taskId) != kPaidTaskId)
        return ApiReply::error(ErrorCode::userTaskError);
    const int count = service.shakes().paidCount(call.request.sessionUser, today(service).name);
    return ApiReply::json(QJsonObject{{ReplyField::taskCount, count}});
}

ApiReply paidShake(Service &service, const ApiCall &call)
{
    const QString userId = call.request.sessionUser;
    const auto user = service.users().byId(userId);
    // Here a missing user is a session error and a ban is reported as a locked account.
    if (!user)
        return ApiReply::error(ErrorCode::sessionError);
    if (user->banned)
        return ApiReply::error(ErrorCode::lockedAccount);
    const Prize *prize = draw(kPaidPrizes);
    // No prize gives an empty prize name and 0 points. The draw is still recorded, but the winners
    // list leaves it out.
    const ShakeStore::Draw won =
        prize ? ShakeStore::Draw{QString::fromUtf16(prize->name), prize->points} : ShakeStore::Draw{};
    const DailyStore::Day day = today(service);
    int count = 0;
    switch (service.shakes().drawPaid(userId, day.name, won, kPaidPrice, kPaidDailyLimit, service.nowMSecs(), &count)) {
    case ShakeStore::Outcome::Granted:
        service.daily().noteActivity(userId, day, kShakeActivity);
        // "point" is what the balance moved by, the price taken off, as the client books it.
        return ApiReply::json(QJsonObject{{ReplyField::point, won.points - kPaidPrice},
                                          {ReplyField::title, prize ? QString::fromUtf16(prize->title) : kNoPaidPrize},
                                          {ReplyField::taskCount, count}});
    // The limit is checked before the balance, so a user at the limit sees this text even with too
    // few points.
    case ShakeStore::Outcome::LimitReached:
        return ApiReply::error(kNoTriesLeft);
    case ShakeStore::Outcome::Short:
        return ApiReply::error(kPointsShort);
    case ShakeStore::Outcome::NoUser:
        return ApiReply::error(ErrorCode::sessionError);
    default:
        break;
    }
    return serverError();
}

ApiReply winners(Service &service)
{
    QJsonArray rows;
    // At most the 50 newest winning draws of both lotteries appear, interleaved by draw time.
    for (const ShakeStore::Winner &w : service.shakes().latestWinners(kWinnersShown))
        rows.append(QJsonObject{{BoardField::nickname, w.nickname},
                                {BoardField::taskName, w.prize},
                                {BoardField::date, listTime(w.drawnMSecs)}});
    return ApiReply::json(rows);
}

} // namespace

void addShakeEndpoints(EndpointTable &table, Service &service)
{
    // The free draw needs both a session and a finish token, while the paid draw is a GET with
    // only a session guard.
    table.addKeyed(u"POST"_s, Api::finishUserTaskYaoyiyao, {Guard::Session, Guard::FinishToken},
                   [&service](const ApiCall &c) { return freeShake(service, c); });
    table.add(u"POST"_s, Api::userTaskCountByDay, {Guard::Session},
              [&service](const ApiCall &c) { return paidCount(service, c); });
    table.addKeyed(u"GET"_s, Api::usersYaoyiyao, {Guard::Session},
                   [&service](const ApiCall &c) { return paidShake(service, c); });
    // The winners list is public: it needs a client token but no session.
    table.add(u"GET"_s, Api::publicYaoyiyaoTop50, {Guard::ClientToken},
              [&service](const ApiCall &) { return winners(service); });
}

} // namespace Sandbox
