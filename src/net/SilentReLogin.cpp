/*
 * Sends a login again for a screen when the reply to its own request shows the session has ended.
 * The login reply's record is written to KorBusinessContext before the screen's follow-up runs.
 * m_attempts allows one limited re-login per appearance, and noteAppearance resets it. An
 * appearance noted while the follow-up runs does not reset it, so a follow-up request that fails
 * again ends in the session alert.
 */
#include "net/SilentReLogin.h"

#include "net/HttpUtil.h"
#include "net/LoginRequests.h"
#include "platform/Log.h"
#include "protocol/ApiNames.h"
#include "store/KorBusinessContext.h"
#include "store/UserRecord.h"

using namespace Qt::StringLiterals;

void SilentReLogin::noteAppearance()
{
    if (!m_inFollowUp)
        m_attempts = 0;
}

void SilentReLogin::reLoginOnce()
{
    if (m_attempts >= 1) {
        Reply::showSessionFailedAlert();
        return;
    }
    ++m_attempts;
    executeLoginAction();
}

std::optional<Reply::Parsed> SilentReLogin::ownReply(const HttpResult &result, const Reply::Parsed &reply)
{
    // In SessionErrorInBody mode, a body containing the session error marker goes straight to the
    // limited re-login and is never triaged.
    if (m_config.trigger == Trigger::SessionErrorInBody && result.resultStr
        && result.resultStr->contains(Reply::kSessionError)) {
        Log::write(u"重新登录"_s);
        reLoginOnce();
        return std::nullopt;
    }
    Reply::Conventions conventions;
    // This mode bypasses the per-appearance limit: each session error sends a login again. Any
    // other error text is shown as a notice.
    if (m_config.trigger == Trigger::SessionErrorReply) {
        conventions.error = [this](const QString &text) {
            if (text == Reply::kSessionError)
                executeLoginAction();
            else
                Reply::showNotice(text);
        };
    } else {
        // The other modes treat a reply that does not parse as an ended session and use the
        // limited re-login.
        conventions.unparsed = [this] { reLoginOnce(); };
    }
    return Reply::triage(reply, conventions);
}

bool SilentReLogin::loginReply(const HttpResult &result)
{
    // The visitor login reply counts only in the full form, the only form whose executeLoginAction
    // sends one.
    const bool isLogin = result.resultType == Api::usersIosLogin
                         || (m_config.form == Form::Full && result.resultType == Api::usersIosVisitorLogin);
    if (!isLogin)
        return false;
    Reply::Conventions conventions;
    if (m_config.alertWhenLoginFails)
        conventions.unparsed = [] { Reply::showSessionFailedAlert(); };
    if (const auto record = Reply::triage(Reply::parseRecord(result), conventions)) {
        KorBusinessContext::writeServerRecord(record->object());
        if (m_config.followUp) {
            // The flag stays set for exactly the follow-up's run, which noteAppearance checks.
            m_inFollowUp = true;
            m_config.followUp();
            m_inFollowUp = false;
        }
    }
    // True even when the record was empty or unparsable, so the caller does not handle the login
    // reply as its own.
    return true;
}

void SilentReLogin::executeLoginAction()
{
    // The QPointer reads null once the screen is destroyed; then nothing is sent.
    if (!m_screen)
        return;
    const QJsonObject user = KorBusinessContext::sharedInstance().loadUserDic();
    const QString overlay = u"正在重新登录"_s;
    // The plain form sends a bare mobile login, with the session alert attached through orUnheard
    // when alertWhenLoginFails is set. The full form sends a queued mobile login under an overlay
    // when the stored user has credentials, and otherwise a visitor login.
    if (m_config.form == Form::Plain && m_config.alertWhenLoginFails)
        LoginRequests::mobileLogin(user)
            .to(m_delegate)
            .orUnheard(m_screen, [] { Reply::showSessionFailedAlert(); })
            .send();
    else if (m_config.form == Form::Plain)
        LoginRequests::mobileLogin(user).to(m_delegate).send();
    else if (UserRecord(user).hasCredentials())
        LoginRequests::mobileLogin(user).overlay(overlay).asLogin().queued().to(m_delegate).send();
    else
        LoginRequests::visitorLogin(overlay, m_config.currentDeviceIdAsImei).to(m_delegate).send();
}
