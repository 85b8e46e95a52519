#include "account/model/ProfileModel.h"

#include "net/HttpUtil.h"
#include "protocol/ApiNames.h"
#include "store/KorBusinessContext.h"
#include "store/KorConfigDeviceInfo.h"

// After a re-login the page keeps what was typed: the user saves again.
ProfileModel::ProfileModel()
    : FeatureModel({SilentReLogin::Form::Plain, SilentReLogin::Trigger::UnparsableReply, {}},
                   {Api::usersUpdate, Api::usersUpdate2})
{
}

void ProfileModel::bind(const Profile &profile, const QString &password)
{
    m_sent = profile;
    m_sentDigest = KorConfigDeviceInfo::md5(password);
    HttpUtil::post(Api::usersUpdate2, this)
        .idempotent(m_bindKey.keyFor({profile.mobile, profile.nickname, profile.qq, profile.alipay, password}))
        .send({{Param::userMobile, profile.mobile},
               {Param::userNickname, profile.nickname},
               {Param::userQq, profile.qq},
               {Param::userAlipay, profile.alipay},
               {Param::userPassword, password},
               {Param::token, KorConfigDeviceInfo::getCommonlyToken()}});
}

void ProfileModel::update(const Profile &profile)
{
    m_sent = profile;
    m_sentDigest.clear();
    HttpUtil::post(Api::usersUpdate, this)
        .idempotent(m_updateKey.keyFor({profile.mobile, profile.nickname, profile.qq, profile.alipay}))
        .send({{Param::userMobile, profile.mobile},
               {Param::userNickname, profile.nickname},
               {Param::userQq, profile.qq},
               {Param::userAlipay, profile.alipay},
               {Param::token, KorConfigDeviceInfo::getCommonlyToken()}});
}

void ProfileModel::reply(const HttpResult &result, const Reply::Parsed &)
{
    const bool bound = result.resultType == Api::usersUpdate2;
    // Saved only on a success object: a page, a list or a bare value says nothing was saved,
    // and storing the typed number and password then would lock the account out. Such a reply
    // keeps the key, so the same save asks the server again.
    const Reply::Parsed reply = Reply::parseObject(result);
    (bound ? m_bindKey : m_updateKey).replied(reply);
    // An unreadable reply logs in again; the save is not repeated.
    if (!relogin().ownReply(result, reply))
        return;
    // Onto the record as stored now: a re-login or a booking since the save stays.
    KorBusinessContext &context = KorBusinessContext::sharedInstance();
    QJsonObject &record = context.loadUserDic();
    if (Reply::hasUsableUserId(record)) {
        if (bound) {
            record.insert(UserField::mobile, m_sent.mobile);
            record.insert(UserField::password, m_sentDigest);
        }
        record.insert(UserField::nickname, m_sent.nickname);
        record.insert(UserField::qq, m_sent.qq);
        record.insert(UserField::alipay, m_sent.alipay);
        context.saveUserDic();
    }
    emit saved(bound);
}
