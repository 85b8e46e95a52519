// The exchange's price list is the client's own table, so what is charged always agrees.
#include "sandbox/RewardPrices.h"

#include "protocol/RewardCatalogue.h"

namespace Sandbox {

std::optional<RewardItem> rewardItemOfId(const QString &id)
{
    for (const Protocol::RewardItem &item : Protocol::kRewardItems)
        if (QStringView(item.id) == id)
            return RewardItem{QStringView(item.name).toString(), item.price};
    return std::nullopt;
}

} // namespace Sandbox
