/*
 * Routes every reply. Unless the model does its own sign-ons, the re-login's reply stops at the
 * re-login. Replies to endpoints that are not the model's are dropped. A reply to one of its
 * endpoints settles every key registered for that endpoint before reply() sees it.
 */
#include "net/FeatureModel.h"

FeatureModel::FeatureModel(SilentReLogin::Config config, QStringList endpoints)
    : m_relogin(this, withFollowUp(this, std::move(config)))
    , m_endpoints(std::move(endpoints))
{
}

FeatureModel::FeatureModel(QStringList endpoints)
    : FeatureModel(SilentReLogin::Config{}, std::move(endpoints))
{
    // Set after delegating, so this model never hands login replies or login actions to the
    // re-login.
    m_signsOn = true;
}

FeatureModel::~FeatureModel() = default;

SilentReLogin::Config FeatureModel::withFollowUp(FeatureModel *model, SilentReLogin::Config config)
{
    // The model's own follow-up first, then whoever draws the record is told.
    config.followUp = [model, own = std::move(config.followUp)] {
        if (own)
            own();
        emit model->reloggedIn();
    };
    return config;
}

void FeatureModel::keyEndpoint(const QString &endpoint, ActionKey *key) { m_keys.append({endpoint, key}); }

void FeatureModel::executeLoginAction()
{
    if (!m_signsOn)
        m_relogin.executeLoginAction();
}

void FeatureModel::httpOk(const HttpResult &result)
{
    if (!m_signsOn && m_relogin.loginReply(result))
        return;
    if (!m_endpoints.contains(result.resultType))
        return;
    const Reply::Parsed parsed = Reply::parse(result);
    // One endpoint may have several keys; each is settled with the same parsed reply.
    for (const auto &[endpoint, key] : std::as_const(m_keys))
        if (endpoint == result.resultType)
            key->replied(parsed);
    reply(result, parsed);
}
