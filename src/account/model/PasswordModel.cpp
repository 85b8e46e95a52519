#include "account/model/PasswordModel.h"

#include "net/HttpUtil.h"
#include "protocol/ApiNames.h"
#include "store/KorBusinessContext.h"
#include "store/KorConfigDeviceInfo.h"

PasswordModel::PasswordModel()
    : FeatureModel({SilentReLogin::Form::Plain, SilentReLogin::Trigger::UnparsableReply, {}}, {Api::usersPassword})
{
}

void PasswordModel::change(const QString &current, const QString &fresh)
{
    m_sentDigest = KorConfigDeviceInfo::md5(fresh);
    HttpUtil::post(Api::usersPassword, this)
        .idempotent(m_changeKey.keyFor({current, fresh}))
        .send({{Param::userNewPassword, fresh},
               {Param::userPassword, current},
               {Param::token, KorConfigDeviceInfo::getCommonlyToken()}});
}

void PasswordModel::reply(const HttpResult &result, const Reply::Parsed &)
{
    // Changed only on a success object, as a profile save: a page or a list changed nothing we
    // can tell, and storing the new digest then would lock the account out.
    const Reply::Parsed reply = Reply::parseObject(result);
    m_changeKey.replied(reply);
    // An unreadable reply logs in again; the change is not repeated.
    if (!relogin().ownReply(result, reply))
        return;
    KorBusinessContext &context = KorBusinessContext::sharedInstance();
    QJsonObject &record = context.loadUserDic();
    if (Reply::hasUsableUserId(record)) {
        record.insert(UserField::password, m_sentDigest);
        context.saveUserDic();
    }
    emit changed();
}
