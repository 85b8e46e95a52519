/*
 * Assembles the parameter sets for visitor and mobile login and wraps them in HttpUtil requests.
 * visitorParams draws on device info, stored strings and user defaults, while mobileParams reads a
 * saved user record.
 */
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
    // Skips absent values, so a missing one leaves its key out entirely rather than sending it
    // empty.
    auto add = [&p](const QString &key, const std::optional<QString> &value) {
        if (value)
            p.set(key, *value);
    };
    const auto storedImei = DataUtil::readString(u"imei"_s);
    add(Param::usersPhoneModel, Device::instance().modelName());
    // With the flag, the imei is the device id computed now. Otherwise it is the stored imei, and
    // nothing is sent if none is stored.
    add(Param::usersImei, currentDeviceIdAsImei ? std::optional(KorConfigDeviceInfo::getDeviceID()) : storedImei);
    add(Param::usersImsi, DataUtil::readString(u"imsi"_s));
    add(u"net"_s, UserDefaults::string(u"current_network_type"_s));
    // The sign is always the MD5 of the stored imei, even when the imei sent is the current device
    // id. With no stored imei there is no sign.
    add(Param::sign, storedImei ? std::optional(KorConfigDeviceInfo::md5(*storedImei)) : std::nullopt);
    add(Param::token, KorConfigDeviceInfo::getLoginToken());
    add(Param::usersReferer, KorRefererUtil::readInfoPlist());
    return p;
}

RequestParams mobileParams(const QJsonObject &user)
{
    RequestParams p;
    const auto mobile = JsonValue::text(user.value(UserField::mobile));
    if (!mobile || mobile->isEmpty())
        return p;
    p.set(Param::usersMobile, *mobile);
    const auto password = JsonValue::text(user.value(UserField::password));
    if (!password || password->isEmpty())
        return p;
    p.set(Param::usersPassword, *password);
    p.set(Param::token, KorConfigDeviceInfo::getLoginToken());
    return p;
}

HttpRequest visitorLogin(const QString &overlayText, bool currentDeviceIdAsImei)
{
    return std::move(HttpUtil::post(Api::usersIosVisitorLogin)
                         .overlay(overlayText)
                         .asLogin()
                         .queued()
                         .replayable()
                         .with(visitorParams(currentDeviceIdAsImei)));
}

HttpRequest mobileLogin(const QJsonObject &user)
{
    return std::move(HttpUtil::get(Api::usersIosLogin).replayable().with(mobileParams(user)));
}
} // namespace LoginRequests
