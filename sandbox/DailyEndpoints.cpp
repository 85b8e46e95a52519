// The daily activities: sign-in and level gifts, today's liveness, the day's boards and the
// inviter code. The liveness reward itself is claimed through the finish report (points).
#include "sandbox/DailyStore.h"
#include "sandbox/EndpointTable.h"
#include "sandbox/Service.h"

#include "protocol/ErrorCodes.h"
#include "protocol/ReplyFields.h"

using namespace Qt::StringLiterals;

namespace Sandbox {

namespace {

// Texts for the refusals below. They are passed to ApiReply::error in place of an error code.
const QString kSignedInToday = u"您今天已经签到过了"_s;
const QString kNoSuchGift = u"没有这个礼包"_s;
const QString kGiftClaimed = u"这个礼包已经领过了"_s;
const QString kLevelShort = u"您的等级还不够，无法领取！"_s;
const QString kRefererDone = u"你已经做过此任务了"_s;
const QString kNoCode = u"请输入推广码"_s;
const QString kUnknownCode = u"推广码不存在"_s;
const QString kOwnCode = u"不能填写自己的推广码"_s;
// The number of rows each public board returns, ranked from 1.
constexpr int kBoardRows = 30;

ApiReply serverError() { return ApiReply::error(ErrorCode::serverError, 500); }

// The current day by the service's clock, so the handlers and the store agree on which calendar
// day a request falls in.
DailyStore::Day today(Service &service) { return DailyStore::dayOf(service.nowMSecs()); }

// Lists the gift task ids the session user has claimed, each as an object under the level field.
ApiReply claimedGifts(Service &service, const ApiCall &call)
{
    QJsonArray list;
    for (const int task : service.daily().claimedGiftTasks(call.request.sessionUser))
        list.append(QJsonObject{{ReplyField::level, task}});
    return ApiReply::json(list);
}

ApiReply signIn(Service &service, const ApiCall &call)
{
    // The share bonus is granted on the client's word: the share sheet reports no proof.
    const qint64 points = call.text(Param::type) == u"1"_s ? Protocol::kSignInSharedPoints : Protocol::kSignInPoints;
    // A type of "1" earns the shared amount, and every other value earns the plain sign-in points.
    // Already and Refused share one message, and Failed falls through to a 500.
    switch (service.daily().signIn(call.request.sessionUser, today(service), points)) {
    case DailyStore::Outcome::Granted:
        return ApiReply::json(QJsonObject{{ReplyField::point, points}});
    case DailyStore::Outcome::Already:
    case DailyStore::Outcome::Refused:
        return ApiReply::error(kSignedInToday);
    case DailyStore::Outcome::NoUser:
        return ApiReply::error(ErrorCode::sessionError);
    case DailyStore::Outcome::Failed:
        break;
    }
    return serverError();
}

ApiReply claimGift(Service &service, const ApiCall &call)
{
    bool ok = false;
    const int task = call.text(Param::taskId).toInt(&ok);
    // A task id that is not a number, or that names no gift, is refused as no such gift without
    // touching the store.
    const Protocol::LevelGift *gift = ok ? Protocol::levelGiftOfTask(task) : nullptr;
    if (!gift)
        return ApiReply::error(kNoSuchGift);
    const QString userId = call.request.sessionUser;
    switch (service.daily().claimGift(userId, *gift)) {
    case DailyStore::Outcome::Granted:
        return ApiReply::json(QJsonObject{{ReplyField::point, gift->reward}});
    case DailyStore::Outcome::Already:
        return ApiReply::error(kGiftClaimed);
    // The store refuses on either a short level or short total points, so the user is read again
    // to tell which. The points message names the total the gift needs.
    case DailyStore::Outcome::Refused: {
        const auto user = service.users().byId(userId);
        if (user && user->level < gift->level)
            return ApiReply::error(kLevelShort);
        return ApiReply::error(u"您的总Lumbi不够%1，加油赚Lumbi吧！"_s.arg(Protocol::giftPointsNeeded(*gift)));
    }
    case DailyStore::Outcome::NoUser:
        return ApiReply::error(ErrorCode::sessionError);
    case DailyStore::Outcome::Failed:
        break;
    }
    return serverError();
}

ApiReply liveness(Service &service, const ApiCall &call)
{
    // Each share stays 0 until its condition holds for today, so the four fields show which parts
    // are still missing.
    const DailyStore::Liveness l = service.daily().liveness(call.request.sessionUser, today(service));
    return ApiReply::json(QJsonObject{{ReplyField::signActive, l.sign},
                                      {ReplyField::yaoyiyaoActive, l.shake},
                                      {ReplyField::taskActive, l.task},
                                      {ReplyField::refererActive, l.referer}});
}

// A public board: anyone may look; a signed-in caller also gets its own figure.
ApiReply taskBoard(Service &service, const ApiCall &call)
{
    // Ranks are counted here from 1, in the order the store returns the rows.
    const DailyStore::Day day = today(service);
    QJsonArray rows;
    int rank = 0;
    for (const DailyStore::TaskRow &row : service.daily().taskBoard(day, kBoardRows))
        rows.append(QJsonObject{{BoardField::orderNum, ++rank},
                                {BoardField::nickname, row.nickname},
                                {BoardField::point, row.points},
                                {BoardField::taskCount, row.tasks},
                                {BoardField::id, row.userId}});
    // A caller without a session sees its own figure as "0", and the figure is always sent as a
    // string.
    const qint64 mine = call.hasSession() ? service.daily().taskPointsOf(call.request.sessionUser, day) : 0;
    return ApiReply::json(QJsonObject{{BoardField::dayTop, rows}, {BoardField::mypoint, QString::number(mine)}});
}

ApiReply spreadBoard(Service &service, const ApiCall &call)
{
    const DailyStore::Day day = today(service);
    QJsonArray rows;
    int rank = 0;
    for (const DailyStore::SpreadRow &row : service.daily().spreadBoard(day, kBoardRows))
        rows.append(QJsonObject{{BoardField::orderNum, ++rank},
                                {BoardField::nickname, row.nickname},
                                {BoardField::point, row.invited},
                                {BoardField::spreadCount, row.valid},
                                {BoardField::id, row.userId}});
    // The caller's figure on this board is its count of valid invitees, the measure in the
    // spreadCount column. The point column holds all invitees.
    const qint64 mine = call.hasSession() ? service.daily().spreadOf(call.request.sessionUser, day).valid : 0;
    return ApiReply::json(QJsonObject{{BoardField::dayTop, rows}, {BoardField::mypoint, QString::number(mine)}});
}

ApiReply bindReferer(Service &service, const ApiCall &call)
{
    // Whitespace around the code is dropped before the checks. An empty code, or the caller's own
    // id, is refused here without asking the store.
    const QString code = call.text(Param::refererCode).trimmed();
    const QString userId = call.request.sessionUser;
    if (code.isEmpty())
        return ApiReply::error(kNoCode);
    if (code == userId)
        return ApiReply::error(kOwnCode);
    qint64 granted = 0;
    // The store fills granted with the points it gave, choosing the amount by whether the code is
    // the no-inviter code.
    switch (service.daily().bindReferer(userId, code, today(service), &granted)) {
    case DailyStore::Outcome::Granted:
        return ApiReply::json(QJsonObject{{ReplyField::point, granted}});
    case DailyStore::Outcome::Already:
        return ApiReply::error(kRefererDone);
    case DailyStore::Outcome::Refused:
        return ApiReply::error(kUnknownCode);
    case DailyStore::Outcome::NoUser:
        return ApiReply::error(ErrorCode::sessionError);
    case DailyStore::Outcome::Failed:
        break;
    }
    return serverError();
}

} // namespace

void addDailyEndpoints(EndpointTable &table, Service &service)
{
    // The reward-granting POST routes need a session and a finish token and are added with
    // addKeyed. The reads use add.
    const QList<Guard> finish{Guard::Session, Guard::FinishToken};
    table.add(u"GET"_s, Api::usersLevel, {Guard::Session, Guard::ClientToken},
              [&service](const ApiCall &call) { return claimedGifts(service, call); });
    table.addKeyed(u"POST"_s, Api::finishUserTaskSign, finish,
                   [&service](const ApiCall &call) { return signIn(service, call); });
    table.addKeyed(u"POST"_s, Api::finishUserTaskLevel, finish,
                   [&service](const ApiCall &call) { return claimGift(service, call); });
    table.add(u"GET"_s, Api::userActiveCountByDay, {Guard::Session},
              [&service](const ApiCall &call) { return liveness(service, call); });
    // The two boards carry no guards, so they answer callers without a session.
    table.add(u"GET"_s, Api::publicDayUserTasks, [&service](const ApiCall &call) { return taskBoard(service, call); });
    table.add(u"GET"_s, Api::publicDayUserSpread,
              [&service](const ApiCall &call) { return spreadBoard(service, call); });
    table.addKeyed(u"POST"_s, Api::finishUserTaskReferer, finish,
                   [&service](const ApiCall &call) { return bindReferer(service, call); });
}

} // namespace Sandbox
