#include "sandbox/Config.h"

#include "protocol/ProtocolDefaults.h"

#include <algorithm>
#include <thread>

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
    c.accountFailureLimit = 10;
    c.addressFailureLimit = 30;
    c.loginFailureWindowMSecs = 60 * 1000;
    c.retrievalLimit = 5;
    c.retrievalWindowMSecs = 10 * 60 * 1000;
    // workers only run handlers (idle clients wait on the poll thread) and the store takes one
    // at a time: more threads than cores only queue on its lock
    c.workerThreads = static_cast<int>(std::max(4u, std::thread::hardware_concurrency()));
    c.shareRewardPoints = 10000; // the success pop-up promises "1万Lumbi"
    c.announcementTitle = u"Lumeno公告"_s;
    c.announcementBody = u"每天登录、签到、做任务都能赚Lumbi，10万Lumbi可兑换1元。周日登录奖励翻倍！"_s;
    c.announcementCreatedAt = u"2025-12-01 09:00:00"_s;
    c.loginRewardPoints = 1000;
    c.loginDoubleWeekday = 7;
    return c;
}

} // namespace Sandbox
