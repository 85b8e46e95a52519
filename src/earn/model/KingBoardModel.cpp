/*
 * Reads a contest board from the endpoint given at construction and emits its object. A reply that
 * the re-login check does not pass emits nothing.
 */
#include "earn/model/KingBoardModel.h"

#include "net/HttpUtil.h"

KingBoardModel::KingBoardModel(const QString &endpoint)
    : FeatureModel({SilentReLogin::Form::Plain, SilentReLogin::Trigger::UnparsableReply, {}}, {endpoint})
    , m_endpoint(endpoint)
{
}

void KingBoardModel::load() { HttpUtil::get(m_endpoint, this).send(); }

void KingBoardModel::reply(const HttpResult &result, const Reply::Parsed &parsed)
{
    if (const auto reply = relogin().ownReply(result, parsed))
        emit boardRead(reply->object());
}
