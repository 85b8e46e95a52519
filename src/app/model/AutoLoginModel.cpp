#include "app/model/AutoLoginModel.h"

#include "app/model/SignInRecord.h"
#include "net/HttpUtil.h"
#include "net/LoginRequests.h"
#include "platform/Log.h"
#include "protocol/ApiNames.h"
#include "store/KorBusinessContext.h"
#include "store/UserRecord.h"

#include <QFile>

using namespace Qt::StringLiterals;

AutoLoginModel::AutoLoginModel()
    : FeatureModel({Api::usersIosLogin, Api::usersIosVisitorLogin})
{
}

void AutoLoginModel::logReply(const QString &endpoint, const Reply::Parsed &reply)
{
    QString outcome = u"ok"_s;
    if (reply.kind == Reply::Kind::Unparsed)
        outcome = u"unparsed"_s;
    else if (reply.kind == Reply::Kind::Error)
        outcome = u"error"_s;
    Log::write(u"requestUrl="_s + endpoint + u",result="_s + outcome);
}

bool AutoLoginModel::login()
{
    if (!QFile::exists(KorBusinessContext::userFilePath()))
        return false;
    const QJsonObject user = KorBusinessContext::sharedInstance().loadUserDic();
    const bool mobile = UserRecord(user).hasCredentials();
    Log::write(mobile ? u"stored record loaded: mobile login"_s : u"stored record loaded: visitor login"_s);
    HttpRequest request =
        mobile ? LoginRequests::mobileLogin(user) : std::move(LoginRequests::visitorLogin(u"请稍后"_s).quiet());
    // A reply the screen never hears (an empty body, a 401) counts as one without a record.
    request.asLogin()
        .queued()
        .to(this)
        .orUnheard(this, [this] { emit unanswered(); })
        .afterFailure(this, [this] { emit failed(); })
        .send();
    return true;
}

void AutoLoginModel::reply(const HttpResult &result, const Reply::Parsed &)
{
    const bool visitor = result.resultType == Api::usersIosVisitorLogin;
    const Reply::Parsed reply = Reply::parseRecord(result);
    logReply(result.resultType, reply);
    // The record itself stays out of the log.
    if (visitor)
        Log::write(u"Context.userDic: visitor login answered"_s);
    const auto record = Reply::triage(reply, {.unparsed = [this] { emit unanswered(); },
                                              .error = [this](const QString &text) { emit refused(text); }});
    if (!record)
        return;
    SignInRecord::Steps steps;
    steps.openOnExchangeTab = true;
    steps.keychainIdfa = visitor;
    steps.markNotFirstRun = visitor;
    // The record in memory follows the file: the web games build their addresses from it, and
    // a balance from before this login would be shown to the user.
    steps.reloadUserDic = true;
    const bool onExchangeTab = SignInRecord::store(record->object(), steps);
    emit signedIn(visitor, onExchangeTab);
}
