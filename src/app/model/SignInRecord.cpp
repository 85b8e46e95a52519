#include "app/model/SignInRecord.h"

#include "platform/UserDefaults.h"
#include "protocol/ApiNames.h"
#include "store/DataUtil.h"
#include "store/JsonValue.h"
#include "store/KorBusinessContext.h"
#include "store/KorConfigDeviceInfo.h"
#include "store/UserRecord.h"

using namespace Qt::StringLiterals;

namespace SignInRecord {
bool store(const QJsonObject &reply, const Steps &steps)
{
    if (steps.keychainIdfa)
        DataUtil::setKeychain(u"idfa"_s, KorConfigDeviceInfo::getDeviceID());
    // "-1": the account has no inviter, so the inviter-code entry is offered.
    if (UserRecord(reply).hasNoReferer())
        UserDefaults::setFlag(u"kHasNoRefferer"_s, true);
    // The home tab asks for the login points once after this.
    DataUtil::wrtiteInteger(1, u"is_login_point"_s);
    const bool onExchangeTab = steps.openOnExchangeTab && UserRecord(reply).exchangedCount() == 0;
    KorBusinessContext::writeServerRecord(reply);
    if (steps.reloadUserDic)
        KorBusinessContext::sharedInstance().loadUserDic();
    DataUtil::wrtiteString(JsonValue::text(reply.value(UserField::id)), u"userId"_s);
    if (steps.markNotFirstRun && !UserDefaults::flag(u"kIsNotFirstRun"_s))
        UserDefaults::setFlag(u"kIsNotFirstRun"_s, true);
    return onExchangeTab;
}
} // namespace SignInRecord
