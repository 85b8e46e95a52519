#include "games/ShakeLottery.h"

#include "games/ShakeStage.h"
#include "net/HttpUtil.h"
#include "net/Reply.h"
#include "platform/Singletons.h"
#include "platform/Timer.h"
#include "protocol/ApiNames.h"
#include "protocol/ErrorCodes.h"
#include "protocol/ReplyFields.h"
#include "store/JsonValue.h"
#include "store/KorConfigDeviceInfo.h"
#include "store/RewardBooking.h"

#include <QPointer>

#include <memory>

using namespace Qt::StringLiterals;

namespace {
const QString kNoPrize = u"谢谢参与，明天再来试试吧！"_s;

struct Prize {
    const char16_t *point;
    const char16_t *message;
};
const Prize kPrizes[] = {
    {u"20000", u"恭喜今日摇中一等奖,奖励%1Lumbi"}, {u"10000", u"恭喜今日摇中二等奖,奖励%1Lumbi"},
    {u"5000", u"恭喜今日摇中三等奖,奖励%1Lumbi"},  {u"2000", u"恭喜今日摇中四等奖,奖励%1Lumbi"},
    {u"500", u"恭喜今日摇中五等奖,奖励%1Lumbi"},
};
} // namespace

ShakeLottery &ShakeLottery::freeDraws()
{
    static std::unique_ptr<ShakeLottery> lottery;
    if (!lottery) {
        lottery.reset(new ShakeLottery(Kind::Free));
        Singletons::onReset([] { lottery.reset(); });
    }
    return *lottery;
}

ShakeLottery &ShakeLottery::paidDraws()
{
    static std::unique_ptr<ShakeLottery> lottery;
    if (!lottery) {
        lottery.reset(new ShakeLottery(Kind::Paid));
        Singletons::onReset([] { lottery.reset(); });
    }
    return *lottery;
}

ShakeLottery::ShakeLottery(Kind kind)
    : m_kind(kind)
{
    connect(&m_action, &KeyedAction::ended, this, &ShakeLottery::ended);
}

ShakeLottery::~ShakeLottery() = default;

bool ShakeLottery::draw()
{
    KeyedAction::Request request;
    if (m_kind == Kind::Free) {
        // The server keeps the one-a-day rule; every shake asks it, as an action of its own.
        const RequestParams params{{Param::imei, KorConfigDeviceInfo::getDeviceID()},
                                   {Param::token, KorConfigDeviceInfo::getFinishToken()},
                                   {Param::phoneType, u"ios"_s}};
        request = [params] {
            HttpRequest post = HttpUtil::post(Api::finishUserTaskYaoyiyao);
            post.quiet().with(params);
            return post;
        };
    } else {
        // Each shake pays once, also when its request goes out again.
        request = [] {
            HttpRequest get = HttpUtil::get(Api::usersYaoyiyao);
            get.quiet();
            return get;
        };
    }
    return m_action.send(std::move(request)) != KeyedAction::Sent::Busy;
}

void ShakeLottery::ended(const KeyedAction::Answer &answer)
{
    // Lost: asked for again; nothing that decodes: the next shake asks again.
    if (!answer.result)
        return;
    const Reply::Parsed reply = Reply::parse(*answer.result);
    if (reply.kind != Reply::Kind::Success) {
        emit notDrawn(*answer.result);
        return;
    }
    const QJsonObject prize = reply.object();
    if (!answer.inRecord) {
        if (m_kind == Kind::Free)
            RewardBooking::bookEarnedReward(prize.value(ReplyField::point));
        // The paid draw's "point" is net of the price, so it may be negative; a reply without a
        // number books nothing. The balance is a whole number in every writer's hands; the
        // total a real number.
        else if (const QJsonValue point = prize.value(ReplyField::point); JsonValue::isNumber(point))
            RewardBooking::bookReward(point);
    }
    // The announcement outlives the screen: a prize drawn just before leaving is still shown.
    Timer::singleShot(kRewardDelayMs, this, [this, prize] { announce(prize); });
}

QString ShakeLottery::prizeMessage(const QString &point)
{
    for (const Prize &prize : kPrizes)
        if (point == QStringView(prize.point))
            return QString::fromUtf16(prize.message).arg(QString::fromUtf16(prize.point));
    return {};
}

void ShakeLottery::announce(const QJsonObject &prize)
{
    if (m_kind == Kind::Free) {
        if (prize.contains(ErrorCode::member)) {
            Reply::showNotice(kNoPrize);
            return;
        }
        ShakeStage::playSound1();
        Reply::showNotice(prizeMessage(JsonValue::textOr(prize.value(ReplyField::point))));
        return;
    }
    ShakeStage::playSound1();
    QPointer<ShakeLottery> self(this);
    Reply::showNotice(JsonValue::textOr(prize.value(ReplyField::title)), [self](int index) {
        if (self && index == 0)
            emit self->prizeConfirmed();
    });
}
