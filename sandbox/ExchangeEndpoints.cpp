// The exchange: the latest orders of everyone, placing an order, and the reward for
// sharing one.
#include "sandbox/EndpointTable.h"
#include "sandbox/ListTime.h"
#include "sandbox/RewardPrices.h"
#include "sandbox/Service.h"

#include "protocol/ErrorCodes.h"
#include "protocol/ReplyFields.h"

using namespace Qt::StringLiterals;

namespace Sandbox {

namespace {

// The texts the order form shows for its own checks, so a refusal reads the same.
const QString kPointsShort = u"您的可用Lumbi不够！"_s;
const QString kBadAccount = u"您输入的兑换账号布正确"_s;

const QString kShareTask = u"597"_s;
constexpr int kLatestCount = 20;
constexpr qsizetype kMaxAccountLength = 64; // an e-mail address fits; a pasted page does not

bool accountOk(const QString &account)
{
    if (account.trimmed().isEmpty() || account.size() > kMaxAccountLength)
        return false;
    for (const QChar c : account)
        if (c.category() == QChar::Other_Control || c == u'\n')
            return false;
    return true;
}

ApiReply latestOrders(Service &service)
{
    QJsonArray list;
    for (const Order &order : service.orders().latest(kLatestCount))
        list.append(QJsonObject{{OrderField::nickname, order.nickname},
                                {OrderField::withdrawType, order.itemName},
                                {OrderField::createdAt, listTime(order.createdMSecs)}});
    return ApiReply::json(list);
}

ApiReply placeOrder(Service &service, const ApiCall &call)
{
    const auto user = service.users().byId(call.request.sessionUser);
    if (!user)
        return ApiReply::error(ErrorCode::sessionError);
    if (user->banned)
        return ApiReply::error(ErrorCode::lockedAccount);
    const QString itemId = call.text(Param::withdrawWithdrawType);
    const auto item = rewardItemOfId(itemId);
    if (!item)
        return ApiReply::error(u"兑换的奖品不存在"_s);
    const QString account = call.text(Param::withdrawAccount);
    if (!accountOk(account))
        return ApiReply::error(kBadAccount);

    Order order;
    order.userId = user->id;
    order.itemId = itemId;
    order.itemName = item->name;
    order.account = account;
    order.imei = call.text(Param::withdrawImei);
    order.price = item->price;
    switch (service.orders().place(order, service.nowMSecs())) {
    case OrderStore::PlaceResult::Placed: {
        const auto after = service.users().byId(user->id); // the balance as it is now, whoever moved it
        return ApiReply::json(
            QJsonObject{{OrderField::id, QString::number(order.id)},
                        {OrderField::withdrawType, order.itemName},
                        {OrderField::status, order.status},
                        {OrderField::createdAt, listTime(order.createdMSecs)},
                        {UserField::availablePointsCount, after ? after->availablePointsCount : qint64(0)}});
    }
    case OrderStore::PlaceResult::Short:
        return ApiReply::error(kPointsShort);
    case OrderStore::PlaceResult::NoUser:
        return ApiReply::error(ErrorCode::sessionError);
    case OrderStore::PlaceResult::Failed:
        break;
    }
    return ApiReply::error(ErrorCode::serverError, 500);
}

// A visitor account is its device, so only that device claims for it. A member may sign in
// on a new phone and share from there; the one-reward-per-order rule keeps that from paying twice.
bool mayClaimShareFrom(const User &user, const ApiCall &call)
{
    const QString imei = call.text(Param::imei);
    if (imei.isEmpty())
        return false;
    return !user.isVisitor() || user.isOwnDevice(imei, call.text(Param::imsi));
}

ApiReply shareReward(Service &service, const ApiCall &call)
{
    const auto user = service.users().byId(call.request.sessionUser);
    if (!user || user->banned || call.text(Param::taskId) != kShareTask || !mayClaimShareFrom(*user, call))
        return ApiReply::error(ErrorCode::userTaskError);

    const qint64 points = service.shareRewardPoints();
    switch (service.orders().grantShareReward(user->id, points, service.nowMSecs())) {
    case OrderStore::ShareResult::Granted:
        return ApiReply::json(QJsonObject{{ReplyField::point, points}});
    case OrderStore::ShareResult::NoOrder:
        return ApiReply::error(u"兑换成功后才能领取分享奖励"_s);
    case OrderStore::ShareResult::AlreadyGranted:
        // One reward per order: the client books only what a reply grants, so a refusal
        // keeps its record in step with ours.
        return ApiReply::error(u"这次兑换的分享奖励已经领过了"_s);
    case OrderStore::ShareResult::Failed:
        break;
    }
    return ApiReply::error(ErrorCode::serverError, 500);
}

} // namespace

void addExchangeEndpoints(EndpointTable &table, Service &service)
{
    table.add(u"GET"_s, Api::publicWithdraws, {Guard::ClientToken},
              [&service](const ApiCall &) { return latestOrders(service); });
    table.addKeyed(u"POST"_s, Api::withdraws, {Guard::Session},
                   [&service](const ApiCall &call) { return placeOrder(service, call); });
    table.addKeyed(u"POST"_s, Api::finishUserTaskSharewx, {Guard::Session, Guard::FinishToken},
                   [&service](const ApiCall &call) { return shareReward(service, call); });
}

} // namespace Sandbox
