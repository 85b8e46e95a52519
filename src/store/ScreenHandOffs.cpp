/*
 * Implements the screen hand-offs on top of the shared context's sendDictionaryData map. Each
 * struct writes its values as texts under its own keys, and readers get them back as QVariants,
 * texts or optional values. ExchangeOrder replaces the whole map, while the other writers insert
 * or remove only their own keys.
 */
#include "store/ScreenHandOffs.h"

#include "store/JsonValue.h"
#include "store/KorBusinessContext.h"

#include <QJsonValue>

using namespace Qt::StringLiterals;

namespace HandOff {
namespace {
QVariantMap &params() { return KorBusinessContext::sharedInstance().sendDictionaryData; }

const QString kItemKey = u"QBCount"_s;
const QString kValueKey = u"lumbiValue"_s;
const QString kCatalogueKey = u"viewControllerName"_s;

// Maps each menu flag to its key; a value outside the enum gives the empty key.
QString flagKey(MoreMenuRoute::Flag flag)
{
    switch (flag) {
    case MoreMenuRoute::Flag::FromExchange:
        return u"FromExchangeForCompleteInfo"_s;
    case MoreMenuRoute::Flag::FromGameCenter:
        return u"FromGameCenterForCompleteInfo"_s;
    case MoreMenuRoute::Flag::FromSpreadMan:
        return u"FromKorFindSpreadMan"_s;
    case MoreMenuRoute::Flag::FromMoreMenu:
        return u"FromKorOther"_s;
    }
    return {};
}
} // namespace

void RecordsPage::give(int page) { params().insert(kKey, QString::number(page)); }

std::optional<QString> RecordsPage::given()
{
    const QVariant page = params().value(kKey);
    // Presence, not content, decides, so a stored empty text still counts as given.
    return page.isValid() ? std::optional(page.toString()) : std::nullopt;
}

void RecordsPage::clear()
{
    // Also removes the exchange-records key, so neither key survives leaving the container.
    params().remove(kExchangeKey);
    params().remove(kKey);
}

void ExchangeOrder::give() const
{
    // Assigning the map drops every other pending hand-off, including the RecordsPage and
    // RewardMessage entries.
    params() = {{kItemKey, itemName}, {kValueKey, lumbiValue}, {kCatalogueKey, catalogue}};
}

ExchangeOrder ExchangeOrder::taken()
{
    // Missing keys read as empty texts.
    return {params().value(kItemKey).toString(), params().value(kValueKey).toString(),
            params().value(kCatalogueKey).toString()};
}

void TaskCentreRow::give(int row) { params().insert(u"index"_s, QString::asprintf("%i", row)); }

void RewardMessage::give(const std::optional<QString> &message)
{
    if (message)
        params().insert(kKey, *message);
    else
        params().remove(kKey);
}

QString RewardMessage::taken() { return params().value(kKey).toString(); }

std::optional<qint64> GameCentreRow::taken()
{
    const QVariant row = params().value(u"FromHomePageGetGameNO"_s);
    // The stored variant goes through JsonValue, so a number and a numeric text both give an
    // integer; a text without leading digits gives 0 rather than nullopt.
    return row.isValid() ? std::optional(JsonValue::intValue(QJsonValue::fromVariant(row))) : std::nullopt;
}

QVariant MoreMenuRoute::value(Flag flag) { return params().value(flagKey(flag)); }

void MoreMenuRoute::set(Flag flag, const QString &value) { params().insert(flagKey(flag), value); }
} // namespace HandOff
