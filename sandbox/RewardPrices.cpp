// The exchange's price list. The client charges by the same table; the two must agree.
#include "sandbox/RewardPrices.h"

#include <array>

namespace Sandbox {

namespace {

struct Row {
    const char16_t *id;
    const char16_t *name;
    qint64 price;
};

constexpr std::array<Row, 34> kRows{{
    {u"11", u"Q币1个", 100000},
    {u"12", u"Q币5个", 490000},
    {u"13", u"Q币10个", 980000},
    {u"14", u"Q币20个", 1950000},
    {u"15", u"Q币30个", 2900000},
    {u"16", u"Q币50个", 4800000},
    {u"21", u"QQ会员一个月", 1000000},
    {u"22", u"QQ黄钻一个月", 1000000},
    {u"23", u"QQ红钻一个月", 1000000},
    {u"24", u"QQ蓝钻一个月", 1000000},
    {u"25", u"QQ绿钻一个月", 1000000},
    {u"26", u"超级QQ一个月", 1000000},
    {u"31", u"话费20元", 2000000},
    {u"32", u"话费30元", 2950000},
    {u"33", u"话费50元", 4900000},
    {u"34", u"话费100元", 9600000},
    {u"41", u"支付宝充值10元", 1050000},
    {u"42", u"支付宝充值20元", 2050000},
    {u"43", u"支付宝充值30元", 3050000},
    {u"44", u"支付宝充值50元", 5000000},
    {u"45", u"支付宝充值100元", 10000000},
    {u"46", u"支付宝充值500元", 50000000},
    {u"51", u"财付通充值10元", 1000000},
    {u"52", u"财付通充值20元", 2000000},
    {u"53", u"财付通充值30元", 3000000},
    {u"54", u"财付通充值50元", 5000000},
    {u"55", u"财付通充值100元", 10000000},
    {u"56", u"财付通充值500元", 50000000},
    {u"61", u"ipad air(16G)", 330000000},
    {u"62", u"iphone 5C(16G)", 400000000},
    {u"63", u"iphone 5S(16G)", 500000000},
    {u"64", u"imac(27寸,3.4GHZ)", 1450000000},
    {u"65", u"mac air(13寸,256GB)", 890000000},
    {u"66", u"mac pro(15寸,2.3G)", 1800000000},
}};

} // namespace

std::optional<RewardItem> rewardItemOfId(const QString &id)
{
    for (const Row &row : kRows)
        if (id == QStringView(row.id))
            return RewardItem{QString::fromUtf16(row.name), row.price};
    return std::nullopt;
}

} // namespace Sandbox
