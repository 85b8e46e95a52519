#include "exchange/model/OrderModel.h"

#include "net/HttpUtil.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "protocol/ApiNames.h"
#include "protocol/ReplyFields.h"
#include "store/JsonValue.h"
#include "store/KorConfigDeviceInfo.h"
#include "store/RewardBooking.h"

using namespace Qt::StringLiterals;

namespace {
const QString kShareTaskId = u"597"_s;
} // namespace

OrderModel::OrderModel()
    : FeatureModel({.form = SilentReLogin::Form::Plain,
                    .trigger = SilentReLogin::Trigger::UnparsableReply,
                    .followUp = {},
                    .currentDeviceIdAsImei = false,
                    // Whether the order went through is unknown: the user must hear of it.
                    .alertWhenLoginFails = true},
                   {})
{
}

OrderModel::~OrderModel() = default;

// Only the re-login's reply comes through httpOk(), and the base takes it: the order and the
// share answer through their keyed actions.
void OrderModel::reply(const HttpResult &, const Reply::Parsed &) {}

KeyedAction &OrderModel::actionFor(Keyed &keyed, const QStringList &subject,
                                   void (OrderModel::*ended)(const KeyedAction::Answer &))
{
    if (keyed.action && keyed.action->outcomeUnknown() && keyed.subject != subject) {
        Log::write(u"exchange: another action than the one in doubt; that one is left to the server's record"_s);
        keyed.action.reset();
    }
    if (!keyed.action) {
        keyed.action = std::make_unique<KeyedAction>();
        connect(keyed.action.get(), &KeyedAction::ended, this, ended);
    }
    if (!keyed.action->outcomeUnknown())
        keyed.subject = subject;
    return *keyed.action;
}

KeyedAction::Sent OrderModel::placeOrder(const Order &order)
{
    KeyedAction &action = actionFor(m_order, {order.account, order.withdrawType}, &OrderModel::orderEnded);
    // Stated once: a send again is the same request.
    const RequestParams params{{Param::withdrawImei, KorConfigDeviceInfo::getDeviceID()},
                               {Param::withdrawAccount, order.account},
                               {Param::withdrawWithdrawType, order.withdrawType}};
    const KeyedAction::Sent sent = action.send([params] {
        HttpRequest post = HttpUtil::post(Api::withdraws);
        post.with(params);
        return post;
    });
    if (sent == KeyedAction::Sent::New)
        m_pending = order;
    if (sent != KeyedAction::Sent::Busy)
        m_pendingKey = action.key();
    return sent;
}

void OrderModel::orderEnded(const KeyedAction::Answer &answer)
{
    // Lost: asked again by the action itself; nothing that decodes: the user's next try asks.
    if (!answer.result)
        return;
    // One that does not read logs in again; an error is told.
    const auto reply = relogin().ownReply(*answer.result);
    if (!reply)
        return;
    if (!answer.inRecord)
        RewardBooking::bookExchange(m_pending.price);
    m_acceptedOrderKey = m_pendingKey;
    emit orderAccepted(int(JsonValue::intValue(m_pending.withdrawType)));
}

void OrderModel::claimShareReward()
{
    // One claim per order: the share of the same order again is the same claim.
    KeyedAction &action = actionFor(m_share, {QString::fromLatin1(m_acceptedOrderKey)}, &OrderModel::shareEnded);
    const RequestParams params{{Param::phoneModel, u"ios"_s},
                               {Param::imsi, Device::instance().sharedDeviceIdentifier()},
                               {Param::imei, KorConfigDeviceInfo::getDeviceID()},
                               {Param::taskId, kShareTaskId},
                               {Param::token, KorConfigDeviceInfo::getFinishToken()}};
    action.send([params] {
        HttpRequest post = HttpUtil::post(Api::finishUserTaskSharewx);
        post.quiet().with(params);
        return post;
    });
}

void OrderModel::shareEnded(const KeyedAction::Answer &answer)
{
    if (!answer.result)
        return;
    const auto reply =
        Reply::triage(*answer.result, {.unparsed = [] { Log::write(u"share reward: reply ignored"_s); }});
    if (!reply)
        return;
    const QJsonValue point = reply->object().value(ReplyField::point);
    // The server's record may hold the reward already: told, not booked on top.
    const bool earned = answer.inRecord ? JsonValue::isNumber(point) : RewardBooking::bookEarnedReward(point);
    // A reward of 0 still counts the share's task, without a word.
    if (earned && JsonValue::intValue(point) > 0)
        Reply::showNotice(u"分享微信朋友圈，获得%1Lumbi"_s.arg(JsonValue::intValue(point)));
}
