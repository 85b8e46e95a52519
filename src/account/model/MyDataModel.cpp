/*
 * Sends the refresh and writes the server's record over the stored one, logging in again silently
 * when the raw body reports a session error. The base is set up for the full re-login form,
 * triggered by a session error in the body, and answers only usersRefresh.
 */
#include "account/model/MyDataModel.h"

#include "net/HttpUtil.h"
#include "platform/Log.h"
#include "protocol/ApiNames.h"
#include "store/KorBusinessContext.h"

using namespace Qt::StringLiterals;

MyDataModel::MyDataModel()
    : FeatureModel({SilentReLogin::Form::Full, SilentReLogin::Trigger::SessionErrorInBody, {}}, {Api::usersRefresh})
{
}

void MyDataModel::refresh() { HttpUtil::get(Api::usersRefresh, this).overlay(u"正在刷新信息"_s).send(); }

void MyDataModel::reply(const HttpResult &result, const Reply::Parsed &)
{
    // Checked on the raw text before any parsing, so a session error in a reply of any shape
    // starts the re-login and emits no refreshed.
    if (result.resultStr && result.resultStr->contains(Reply::kSessionError)) {
        Log::write(u"重新登录"_s);
        relogin().reLoginOnce();
        return;
    }
    // Only a record with a usable id replaces the stored one; anything else keeps it.
    const auto record = Reply::triage(Reply::parseRecord(result), {.unparsed = [this] {
                                          // Even an unparsed reply emits refreshed, so the page
                                          // redraws from the record it already has.
                                          Log::write(Api::usersRefresh + u": no user record in the reply"_s);
                                          emit refreshed();
                                      }});
    if (!record)
        return;
    KorBusinessContext::writeServerRecord(record->object());
    emit refreshed();
}
