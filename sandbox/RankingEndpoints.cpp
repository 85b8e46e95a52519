// The public boards: the users ranked by level, spendable points, people brought in and
// total points, and the latest treasure-chest winners.
#include "sandbox/EndpointTable.h"
#include "sandbox/ListTime.h"
#include "sandbox/RankingStore.h"
#include "sandbox/Service.h"
#include "sandbox/TokenCheck.h"

using namespace Qt::StringLiterals;

namespace Sandbox {

namespace {

constexpr int kBoardRows = 50;
constexpr int kChestRows = 30;

bool tokenOk(Service &service, const ApiCall &call)
{
    return TokenCheck::plainTokenOk(call.text(u"token"_s), service.commonTimeTable(), service.nowMSecs(),
                                    service.tokenWindowMSecs());
}

ApiReply board(Service &service, const ApiCall &call, RankingStore::Figure figure, const QString &field)
{
    if (!tokenOk(service, call))
        return ApiReply::error(u"token_error"_s);
    QJsonArray rows;
    for (const RankingStore::Entry &entry : service.rankings().board(figure, kBoardRows))
        rows.append(QJsonObject{{u"id"_s, entry.userId}, {u"nickname"_s, entry.nickname}, {field, entry.figure}});
    return ApiReply::json(rows);
}

ApiReply chestTop(Service &service, const ApiCall &call)
{
    if (!tokenOk(service, call))
        return ApiReply::error(u"token_error"_s);
    QJsonArray rows;
    for (const RankingStore::ChestDraw &draw : service.rankings().latestChestDraws(kChestRows))
        rows.append(QJsonObject{
            {u"nickname"_s, draw.nickname}, {u"task_name"_s, draw.prize}, {u"date"_s, listTime(draw.atMSecs)}});
    return ApiReply::json(rows);
}

} // namespace

void addRankingEndpoints(EndpointTable &table, Service &service)
{
    using Figure = RankingStore::Figure;
    const struct {
        QString endpoint;
        Figure figure;
        QString field;
    } boards[] = {
        {Api::publicLevelRanking, Figure::Level, u"level"_s},
        {Api::publicPointRanking, Figure::AvailablePoints, u"points_count"_s},
        {Api::publicRefererRanking, Figure::Referrals, u"referer_count"_s},
        {Api::publicAllPointRanking, Figure::TotalPoints, u"points_count"_s},
    };
    for (const auto &b : boards) {
        table.add(u"GET"_s, b.endpoint, [&service, figure = b.figure, field = b.field](const ApiCall &call) {
            return board(service, call, figure, field);
        });
    }
    table.add(u"GET"_s, Api::publicChestTop30, [&service](const ApiCall &call) { return chestTop(service, call); });
}

} // namespace Sandbox
