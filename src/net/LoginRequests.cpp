#include "net/LoginRequests.h"

#include "platform/Device.h"
#include "platform/UserDefaults.h"
#include "protocol/ApiNames.h"
#include "store/DataUtil.h"
#include "store/JsonValue.h"
#include "store/KorConfigDeviceInfo.h"
#include "store/KorRefererUtil.h"

using namespace Qt::StringLiterals;

namespace LoginRequests {
RequestParams visitorParams(bool currentDeviceIdAsImei)
{
    RequestParams p;
    auto add = [&p](const QString &key, const std::optional<QString> &value) {
        if (value)
            p.set(key, *value);
    };
    const auto storedImei = DataUtil::readString(u"imei"_s);
    add(u"users[phoneModel]"_s, Device::instance().modelName());
    add(u"users[imei]"_s, currentDeviceIdAsImei ? std::optional(KorConfigDeviceInfo::getDeviceID()) : storedImei);
    add(u"users[imsi]"_s, DataUtil::readString(u"imsi"_s));
    add(u"net"_s, UserDefaults::string(u"current_network_type"_s));
    add(u"sign"_s, storedImei ? std::optional(KorConfigDeviceInfo::md5(*storedImei)) : std::nullopt);
    add(u"token"_s, KorConfigDeviceInfo::getLoginToken());
    add(u"users[referer]"_s, KorRefererUtil::readInfoPlist());
    return p;
}

RequestParams mobileParams(const QJsonObject &user)
{
    RequestParams p;
    const auto mobile = JsonValue::text(user.value(UserField::mobile));
    if (!mobile || mobile->isEmpty())
        return p;
    p.set(u"users[mobile]"_s, *mobile);
    const auto password = JsonValue::text(user.value(UserField::password));
    if (!password || password->isEmpty())
        return p;
    p.set(u"users[password]"_s, *password);
    p.set(u"token"_s, KorConfigDeviceInfo::getLoginToken());
    return p;
}

HttpRequest visitorLogin(const QString &overlayText, bool currentDeviceIdAsImei)
{
    return std::move(HttpUtil::post(Api::usersIosVisitorLogin)
                         .overlay(overlayText)
                         .asLogin()
                         .queued()
                         .with(visitorParams(currentDeviceIdAsImei)));
}

HttpRequest mobileLogin(const QJsonObject &user)
{
    return std::move(HttpUtil::get(Api::usersIosLogin).with(mobileParams(user)));
}
} // namespace LoginRequests
