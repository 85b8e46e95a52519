#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <string_view>

// The states of an exchange order as the service sends them ("status") and the texts the
// records show for them. The service books a new order as waiting for review.
namespace Protocol {

struct OrderState {
    std::u16string_view code;
    std::u16string_view text;
};

inline constexpr std::u16string_view kOrderWaitingForReview = u"8";

// Looked up in this order, by exact text: "02" or "2.0" is not "2".
inline constexpr std::array<OrderState, 11> kOrderStates{{
    {u"2", u"支付完成"},
    {u"0", u"待审核"},
    {u"1", u"待支付"},
    {u"-1", u"审核不通过"},
    {u"-2", u"拒绝支付"},
    {u"-4", u"支付失败"},
    {u"6", u"支付中"},
    {u"7", u"验证支付"},
    {u"8", u"待审核"},
    {u"9", u"待审核"},
    {u"-3", u"订单取消"},
}};

// The text of a state; the empty text for a code not listed.
inline QString orderStateText(QStringView code)
{
    for (const OrderState &state : kOrderStates) {
        if (QStringView(state.code) == code)
            return QStringView(state.text).toString();
    }
    return {};
}

} // namespace Protocol
