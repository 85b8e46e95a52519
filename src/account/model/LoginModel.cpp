/*
 * Sends the login screen's three requests and turns their replies into stored sign-in records and
 * signals. The base FeatureModel is given the three endpoints it answers, and reply() routes by
 * endpoint. The two sign-ins parse the raw result again as a record, while the retrieval uses the
 * reply the base has already parsed. The retrieval's action key is handed to the base for its
 * endpoint.
 */
#include "account/model/LoginModel.h"

#include "app/model/SignInRecord.h"
#include "net/HttpUtil.h"
#include "net/LoginRequests.h"
#include "platform/Log.h"
#include "protocol/ApiNames.h"
#include "protocol/ReplyFields.h"
#include "store/JsonValue.h"
#include "store/KorConfigDeviceInfo.h"

using namespace Qt::StringLiterals;

namespace {
// Turns the server's text into the shared sign-in error wording before showing it.
void showSignInError(const QString &text) { Reply::showNotice(Reply::signInErrorText(text)); }
} // namespace

LoginModel::LoginModel()
    : FeatureModel({Api::usersIosLogin, Api::usersIosVisitorLogin, Api::usersRetrievePassword})
{
    keyEndpoint(Api::usersRetrievePassword, &m_retrievalKey);
}

void LoginModel::login(const QString &mobile, const QString &password)
{
    const QJsonObject credentials{{UserField::mobile, mobile},
                                  {UserField::password, KorConfigDeviceInfo::md5(password)}};
    LoginRequests::mobileLogin(credentials).to(this).cancellable().asLogin().queued().send();
}

void LoginModel::registerVisitor() { LoginRequests::visitorLogin(u"请稍后"_s).to(this).send(); }

void LoginModel::retrievePassword(const QString &mobile)
{
    // Kept for the reply, which reports it alongside the new password; a second retrieval sent
    // before the first is answered overwrites it.
    m_retrievalMobile = mobile;
    HttpUtil::post(Api::usersRetrievePassword, this)
        .queued()
        .idempotent(m_retrievalKey.keyFor({mobile}))
        .send({{Param::userMobile, mobile}, {Param::userImei, KorConfigDeviceInfo::getDeviceID()}});
}

void LoginModel::reply(const HttpResult &result, const Reply::Parsed &parsed)
{
    if (result.resultType == Api::usersIosLogin)
        loginReply(Reply::parseRecord(result));
    else if (result.resultType == Api::usersIosVisitorLogin)
        registrationReply(Reply::parseRecord(result));
    else
        retrievalReply(parsed);
}

void LoginModel::loginReply(const Reply::Parsed &reply)
{
    // Logs the refusal's text and whether it equals kLockedAccount, written as 1 or 0, before
    // showing it.
    const auto record = Reply::triage(reply, {.error = [](const QString &text) {
                                          Log::write(u"errorMsg="_s + text);
                                          Log::write(u"isReal=%1"_s.arg(text == Reply::kLockedAccount ? 1 : 0));
                                          showSignInError(text);
                                      }});
    if (!record)
        return;
    // The record is stored, the app is marked as run before and the user dictionary is reloaded,
    // all before loggedIn is emitted.
    SignInRecord::store(record->object(), {.markNotFirstRun = true, .reloadUserDic = true});
    emit loggedIn();
}

void LoginModel::registrationReply(const Reply::Parsed &reply)
{
    const auto record = Reply::triage(reply, {.error = showSignInError});
    if (!record)
        return;
    // store reports whether the tab shell should open on the exchange tab, and the signal passes
    // that on.
    const bool onExchangeTab = SignInRecord::store(
        record->object(),
        {.keychainIdfa = true, .openOnExchangeTab = true, .markNotFirstRun = true, .reloadUserDic = true});
    emit registered(record->object(), onExchangeTab);
}

void LoginModel::retrievalReply(const Reply::Parsed &reply)
{
    const auto answer = Reply::triage(reply);
    if (!answer)
        return;
    // A missing field falls back to textOr's default text, and the notice shows that.
    const QString newPassword = JsonValue::textOr(answer->object().value(ReplyField::newPassword));
    Reply::showNotice(u"您的新密码为:"_s + newPassword);
    emit passwordRetrieved(m_retrievalMobile, newPassword);
}
