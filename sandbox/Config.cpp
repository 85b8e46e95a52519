#include "sandbox/Config.h"

#include "protocol/ProtocolDefaults.h"

using namespace Qt::StringLiterals;

namespace Sandbox {

Config Config::defaults()
{
    Config c;
    c.versionName = u"1.0"_s;
    c.versionContent = u"修复了一些问题，提升了稳定性。"_s;
    c.versionUrl = u"https://www.example.com/lumeno/ios"_s;
    c.commonTimeTable = Protocol::kCommonTimeTable;
    c.loginTimeTable = Protocol::kLoginTimeTable;
    c.reportKey = QByteArray(Protocol::kReportKey);
    c.tokenWindowMSecs = 24LL * 3600 * 1000;
    c.sessionIdleMSecs = 60LL * 60 * 1000; // the cookie's hour; the client logs in again after 40 min
    c.workerThreads = 24;
    c.shareRewardPoints = 10000; // the success pop-up promises "1万Lumbi"
    return c;
}

} // namespace Sandbox
