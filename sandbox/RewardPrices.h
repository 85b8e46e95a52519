#pragma once

#include <QString>
#include <optional>

namespace Sandbox {

// A reward the exchange sells, known by its two-digit item id ("11" to "66").
struct RewardItem {
    QString name;     // the content text of an order, as exchange lists show it
    qint64 price = 0; // in points
};

// nullopt for an id not in the catalogue (exact text: "011" is not "11").
std::optional<RewardItem> rewardItemOfId(const QString &id);

} // namespace Sandbox
