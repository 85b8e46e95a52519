// The slot machine: the server draws the four reels and settles the bet and the prize.
#include "sandbox/EndpointTable.h"
#include "sandbox/Service.h"
#include "sandbox/SlotStore.h"

#include "protocol/ErrorCodes.h"
#include "protocol/ReplyFields.h"

#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace Sandbox {

namespace {

const QString kBadBet = u"下注金额不正确"_s;
const QString kPointsShort = u"您的可用Lumbi不够！"_s;

// Picks the reply title from the prize alone: the winning line with the amount when it is above
// zero, the consolation line otherwise.
QString message(qint64 prize)
{
    return prize > 0 ? u"恭喜您，获得%1Lumbi！"_s.arg(prize) : u"很遗憾，这次没有中奖，再接再厉！"_s;
}

// The user and the bet are checked before anything is drawn, so a refused request changes nothing.
// The reels and the prize are computed here, and the store only decides whether the account can
// pay.
ApiReply spin(Service &service, const ApiCall &call)
{
    const auto user = service.users().byId(call.request.sessionUser);
    if (!user)
        return ApiReply::error(ErrorCode::sessionError);
    if (user->banned)
        return ApiReply::error(ErrorCode::lockedAccount);
    // Only the four bets, written as plain decimals.
    const QString pointText = call.text(Param::point);
    bool ok = false;
    const qint64 bet = pointText.toLongLong(&ok);
    // The round trip through QString::number refuses text that toLongLong would still read, such
    // as a leading plus sign or leading zeros; isBet then lets through only 5000, 10000, 20000 and
    // 50000.
    if (!ok || pointText != QString::number(bet) || !SlotRules::isBet(bet))
        return ApiReply::error(kBadBet);

    QList<int> reels;
    for (int i = 0; i < SlotRules::kReels; ++i)
        reels << int(QRandomGenerator::global()->bounded(SlotRules::kSymbols));
    const qint64 prize = SlotRules::prize(bet, reels);
    switch (service.slotMachine().play(user->id, bet, prize)) {
    case SlotStore::Result::Played:
        return ApiReply::json(QJsonObject{{ReplyField::data, SlotRules::text(reels)},
                                          {ReplyField::point, prize},
                                          {ReplyField::title, message(prize)}});
    case SlotStore::Result::Short:
        return ApiReply::error(kPointsShort);
    case SlotStore::Result::NoUser:
        return ApiReply::error(ErrorCode::sessionError);
    case SlotStore::Result::Failed:
        // A failed transaction falls through to the server error with status 500.
        break;
    }
    return ApiReply::error(ErrorCode::serverError, 500);
}

} // namespace

void addSlotEndpoints(EndpointTable &table, Service &service)
{
    // The service is captured by reference, so it must outlive the table.
    table.addKeyed(u"POST"_s, Api::usersYaoyaole, {Guard::Session},
                   [&service](const ApiCall &call) { return spin(service, call); });
}

} // namespace Sandbox
