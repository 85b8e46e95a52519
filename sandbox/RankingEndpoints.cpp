// The public boards: the users ranked by level, spendable points, people brought in and
// total points, and the latest treasure-chest winners.
#include "sandbox/EndpointTable.h"
#include "sandbox/ListTime.h"
#include "sandbox/RankingStore.h"
#include "sandbox/Service.h"

using namespace Qt::StringLiterals;

namespace Sandbox {

namespace {

constexpr int kBoardRows = 50;
constexpr int kChestRows = 30;

// Each row carries the user's id and nickname plus the ranked figure under the JSON key passed as
// field; at most 50 rows.
ApiReply board(Service &service, RankingStore::Figure figure, const QString &field)
{
    QJsonArray rows;
    for (const RankingStore::Entry &entry : service.rankings().board(figure, kBoardRows))
        rows.append(
            QJsonObject{{BoardField::id, entry.userId}, {BoardField::nickname, entry.nickname}, {field, entry.figure}});
    return ApiReply::json(rows);
}

// Up to 30 latest draws, the prize sent under the taskName key and the time formatted by listTime.
ApiReply chestTop(Service &service)
{
    QJsonArray rows;
    for (const RankingStore::ChestDraw &draw : service.rankings().latestChestDraws(kChestRows))
        rows.append(QJsonObject{{BoardField::nickname, draw.nickname},
                                {BoardField::taskName, draw.prize},
                                {BoardField::date, listTime(draw.atMSecs)}});
    return ApiReply::json(rows);
}

} // namespace

void addRankingEndpoints(EndpointTable &table, Service &service)
{
    using Figure = RankingStore::Figure;
    // The available-points and total-points boards both reply under the pointsCount key; only the
    // endpoint tells them apart.
    const struct {
        QString endpoint;
        Figure figure;
        QString field;
    } boards[] = {
        {Api::publicLevelRanking, Figure::Level, UserField::level},
        {Api::publicPointRanking, Figure::AvailablePoints, UserField::pointsCount},
        {Api::publicRefererRanking, Figure::Referrals, UserField::refererCount},
        {Api::publicAllPointRanking, Figure::TotalPoints, UserField::pointsCount},
    };
    for (const auto &b : boards) {
        // figure and field are captured by value because boards is a local array gone when this
        // returns; only service is held by reference.
        table.add(
            u"GET"_s, b.endpoint, {Guard::ClientToken},
            [&service, figure = b.figure, field = b.field](const ApiCall &) { return board(service, figure, field); });
    }
    table.add(u"GET"_s, Api::publicChestTop30, {Guard::ClientToken},
              [&service](const ApiCall &) { return chestTop(service); });
}

} // namespace Sandbox
