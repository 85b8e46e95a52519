#include "net/SilentReLogin.h"

#include "net/HttpUtil.h"
#include "net/LoginRequests.h"
#include "platform/Log.h"
#include "store/JsonValue.h"
#include "store/KorBusinessContext.h"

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

std::optional<Reply::Parsed> SilentReLogin::ownReply(const HttpResult &result)
{
    if (m_config.trigger == Trigger::SessionErrorInBody && result.resultStr
        && result.resultStr->contains(u"session_error"_s)) {
        Log::write(u"重新登录"_s);
        reLoginOnce();
        return std::nullopt;
    }
    const Reply::Parsed parsed = Reply::parse(result);
    switch (parsed.kind) {
    case Reply::Kind::Unparsed:
        if (m_config.trigger != Trigger::ScreenDecides)
            reLoginOnce();
        return std::nullopt;
    case Reply::Kind::Error:
        Reply::showErrorReplyAlert(parsed);
        return std::nullopt;
    case Reply::Kind::Success:
        break;
    }
    return parsed;
}

bool SilentReLogin::loginReply(const HttpResult &result)
{
    const bool isLogin = result.resultType == LoginRequests::kLogin
        || (m_config.form == Form::Full && result.resultType == LoginRequests::kVisitorLogin);
    if (!isLogin)
        return false;
    const Reply::Parsed parsed = Reply::parseRecord(result);
    if (parsed.kind == Reply::Kind::Error) {
        Reply::showErrorReplyAlert(parsed);
    } else if (parsed.kind == Reply::Kind::Success) {
        KorBusinessContext::writeUserRecord(parsed.object());
        if (m_config.followUp) {
            m_inFollowUp = true;
            m_config.followUp();
            m_inFollowUp = false;
        }
    }
    return true;
}

void SilentReLogin::executeLoginAction()
{
    if (!m_screen)
        return;
    const QJsonObject user = KorBusinessContext::sharedInstance().loadUserDic();
    HttpUtil *request = nullptr;
    if (m_config.form == Form::Plain) {
        request = LoginRequests::mobileLogin(user);
    } else if (JsonValue::hasText(user.value(u"mobile"_s)) && JsonValue::hasText(user.value(u"password"_s))) {
        request = LoginRequests::mobileLogin(user);
        request->activityIndicatorText = u"正在重新登录"_s;
        request->isLoginCookie = true;
        request->isQueue = true;
    } else {
        request = LoginRequests::visitorLogin(u"正在重新登录"_s, m_config.currentDeviceIdAsImei);
    }
    request->setDelegate(m_delegate);
    HttpUtil::executeTransaction(request);
}
