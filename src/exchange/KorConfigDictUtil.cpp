/*
 * Answers the exchange's look-ups from two sources. One is fixed tables held in this code:
 * phone-credit card names, Alipay and Tenpay texts and Apple product prices, plus the reward
 * catalogue, order states and level gifts from the protocol headers. The other is dictionary.json
 * in the documents directory, read again on every call. Table look-ups turn their QJsonValue into
 * text with JsonValue::text and give an empty or zero result when that fails or nothing matches.
 * The dictionary readers all go through getDictionary and treat each listed entry as a JSON
 * object.
 */
#include "exchange/KorConfigDictUtil.h"

#include "platform/AppPaths.h"
#include "protocol/DailyRewards.h"
#include "protocol/OrderStates.h"
#include "protocol/RewardCatalogue.h"
#include "store/JsonValue.h"
#include "store/WanText.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {
using Pair = std::pair<QString, QString>;

// First equal key wins; the argument is never trimmed or parsed.
QString lookUp(const std::vector<Pair> &table, const QJsonValue &key)
{
    // A value with no text form returns empty before any comparison.
    const auto text = JsonValue::text(key);
    if (!text)
        return {};
    for (const auto &[k, v] : table) {
        // Comparison is exact: a key with a trailing space matches nothing.
        if (k == *text)
            return v;
    }
    return {};
}

const Protocol::RewardItem *rewardItem(const QJsonValue &itemName)
{
    const auto text = JsonValue::text(itemName);
    // An unknown name gives nullptr, which the callers turn into price 0 or an empty id.
    return text ? Protocol::findRewardItem(*text) : nullptr;
}

const std::vector<Pair> &callFeeCards()
{
    static const std::vector<Pair> table{
        {u"充值卡20元"_s, u"话费20元"_s},
        {u"充值卡30元"_s, u"话费30元"_s},
        {u"充值卡50元"_s, u"话费50元"_s},
        {u"充值卡100元"_s, u"话费100元"_s},
    };
    return table;
}

const std::vector<Pair> &alipayTexts()
{
    static const std::vector<Pair> table{
        {u"支付宝充值10元"_s, u"直接充值10元"_s},   {u"支付宝充值20元"_s, u"直接充值20元"_s},
        {u"支付宝充值30元"_s, u"直接充值30元"_s},   {u"支付宝充值50元"_s, u"直接充值50元"_s},
        {u"支付宝充值100元"_s, u"直接充值100元"_s}, {u"支付宝充值500元"_s, u"直接充值500元"_s},
    };
    return table;
}

const std::vector<Pair> &tenpayTexts()
{
    static const std::vector<Pair> table{
        {u"财付通充值10元"_s, u"直接充值10元"_s},   {u"财付通充值20元"_s, u"直接充值20元"_s},
        {u"财付通充值30元"_s, u"直接充值30元"_s},   {u"财付通充值50元"_s, u"直接充值50元"_s},
        {u"财付通充值100元"_s, u"直接充值100元"_s}, {u"财付通充值500元"_s, u"直接充值500元"_s},
    };
    return table;
}

const std::vector<Pair> &appleTexts()
{
    static const std::vector<Pair> table{
        {u"ipad air(16G)"_s, u"3588元"_s},       {u"iphone 5C(16G)"_s, u"4488元"_s},
        {u"iphone 5S(16G)"_s, u"5288元"_s},      {u"imac(27寸,3.4GHZ)"_s, u"14988元"_s},
        {u"mac air(13寸,256GB)"_s, u"9288元"_s}, {u"mac pro(15寸,2.3G)"_s, u"18688元"_s},
    };
    return table;
}

// A missing key, or a value that is not an array, gives an empty array, so every reader built on
// it returns empty.
QJsonArray dictionaryList(const QString &key) { return KorConfigDictUtil::getDictionary(key).toArray(); }
} // namespace

qint32 KorConfigDictUtil::getExchangePointValue(const QJsonValue &itemName)
{
    const auto *item = rewardItem(itemName);
    return item ? item->price : 0;
}

QString KorConfigDictUtil::getExchangeIDValue(const QJsonValue &itemName)
{
    const auto *item = rewardItem(itemName);
    return item ? QStringView(item->id).toString() : QString();
}

QString KorConfigDictUtil::getCallFeeCardValue(const QJsonValue &cardName) { return lookUp(callFeeCards(), cardName); }
QString KorConfigDictUtil::getAplipayValue(const QJsonValue &itemName) { return lookUp(alipayTexts(), itemName); }
QString KorConfigDictUtil::getCaiFuTongValue(const QJsonValue &itemName) { return lookUp(tenpayTexts(), itemName); }
QString KorConfigDictUtil::getAppleProductValue(const QJsonValue &itemName) { return lookUp(appleTexts(), itemName); }

QString KorConfigDictUtil::getExchangeRecordStateValue(const QJsonValue &status)
{
    const auto code = JsonValue::text(status);
    // A status with no text form gives empty without consulting the order-state table.
    return code ? Protocol::orderStateText(*code) : QString();
}

QString KorConfigDictUtil::getRealLevelByButtonTagValue(const QJsonValue &tag)
{
    // Tags are looked up by their exact decimal text, as the table's keys were: "01" is no tag.
    const auto text = JsonValue::text(tag);
    if (!text)
        return {};
    // Linear scan; the first gift whose tag's decimal text equals the argument gives its level.
    for (const Protocol::LevelGift &gift : Protocol::kLevelGifts)
        if (QString::number(gift.tag) == *text)
            return QString::number(gift.level);
    return {};
}

QString KorConfigDictUtil::getWanFromGe(const QJsonValue &points) { return WanText::getWanFromGe(points); }

QJsonValue KorConfigDictUtil::getDictionary(const QString &key)
{
    // The file is opened and parsed on every call, so a changed file is seen by the next look-up.
    QFile file(AppPaths::documentFile(u"dictionary.json"_s));
    if (!file.open(QIODevice::ReadOnly))
        return QJsonValue(QJsonValue::Undefined);
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    // A file that is not a JSON object gives the same undefined value as a missing file or a key
    // that is not there.
    if (!document.isObject())
        return QJsonValue(QJsonValue::Undefined);
    return document.object().value(key);
}

QStringList KorConfigDictUtil::getKeyArray(const QString &key)
{
    QStringList keys;
    // Keys of every entry are appended in list order, each object's keys in QJsonObject's sorted
    // order; entries that are not objects add nothing.
    for (const QJsonValue &entry : dictionaryList(key))
        keys += entry.toObject().keys();
    return keys;
}

QJsonArray KorConfigDictUtil::getValueArray(const QString &key)
{
    QJsonArray values;
    for (const QJsonValue &entry : dictionaryList(key)) {
        const QJsonObject object = entry.toObject();
        // Values follow each object's sorted key order, so they line up with getKeyArray for the
        // same key.
        for (auto it = object.begin(); it != object.end(); ++it)
            values.append(it.value());
    }
    return values;
}

QString KorConfigDictUtil::getValueWithKey(const QString &key, const QString &name)
{
    // The first entry holding the name wins, even if later entries hold it too.
    for (const QJsonValue &entry : dictionaryList(key)) {
        const QJsonObject object = entry.toObject();
        if (object.contains(name))
            return JsonValue::textOr(object.value(name));
    }
    return {};
}

QString KorConfigDictUtil::getValueWithIndex(const QString &key, qsizetype index)
{
    const QJsonArray list = dictionaryList(key);
    // A negative or too-large index gives empty rather than reading past the list.
    if (index < 0 || index >= list.size())
        return {};
    const QJsonObject object = list.at(index).toObject();
    // Only the object's first value in sorted key order is returned; an empty object gives empty.
    return object.isEmpty() ? QString() : JsonValue::textOr(*object.begin());
}
