#include "store/DeviceIdentity.h"

#include "platform/Device.h"
#include "platform/Log.h"
#include "store/DataUtil.h"
#include "store/KorConfigDeviceInfo.h"

using namespace Qt::StringLiterals;

namespace DeviceIdentity {
void refreshAtLaunch()
{
    DataUtil::removeString(u"system_offer_time"_s);
    DataUtil::removeString(u"taskActivity"_s);
    const QString imsi = Device::instance().sharedDeviceIdentifier();
    DataUtil::wrtiteString(imsi, u"imsi"_s);
    DataUtil::setImei(KorConfigDeviceInfo::getDeviceID());
    DataUtil::setKeychain(u"imsi"_s, imsi);
    DataUtil::setCheckKeyImei();
    DataUtil::setKeychain(u"tmp_idfa_count"_s, u"1"_s);
    // The whole identifier would tie the logs to the device across applications: its start
    // is enough to tell devices apart while debugging.
    Log::write(u"imsi=%1..."_s.arg(imsi.left(8)));
}
} // namespace DeviceIdentity
