#include "earn/ScoreReportRequest.h"

#include "earn/PendingScoreReports.h"
#include "net/HttpUtil.h"
#include "net/Reply.h"
#include "platform/Alert.h"
#include "platform/Log.h"
#include "store/JsonValue.h"
#include "store/KorConfigDeviceInfo.h"
#include "store/RewardBooking.h"

using namespace Qt::StringLiterals;

namespace {
// The amount booked, as the server credited it (already doubled in a double-points event).
QString rewardMessage(qint64 booked, bool doubled)
{
    return doubled ? u"完成体验应用任务成功,双倍活动获得%1Lumbi奖励。"_s.arg(booked)
                   : u"完成体验应用任务成功,获得%1Lumbi奖励。"_s.arg(booked);
}
} // namespace

ScoreReportRequest::ScoreReportRequest(const ScoreReport &report, QObject *guard, ScoreReportListener *listener)
    : m_report(report), m_guard(guard), m_listener(listener)
{
}

ScoreReportRequest::~ScoreReportRequest() { PendingScoreReports::setSending(m_report.time, false); }

bool ScoreReportRequest::send(const ScoreReport &report, bool resend, QObject *guard, ScoreReportListener *listener)
{
    if (PendingScoreReports::isSending(report.time)) {
        Log::write(u"finish report: already under way"_s);
        return false;
    }
    // Stored first (once: a report is named by its time): whatever happens to the request,
    // the points stay claimable.
    PendingScoreReports::add(report);
    const auto data = report.data();
    if (!data) {
        Log::write(u"finish report: the record could not be enciphered"_s);
        return false;
    }
    auto *request = new HttpUtil;
    auto *handler = new ScoreReportRequest(report, guard, listener);
    handler->setParent(request); // lives exactly as long as its request
    request->setDelegate(handler);
    request->transactionId = QString::fromUtf16(kEndpoint);
    request->isShowActivityIndicator = false;
    request->transactionArgument.set(u"phone_type"_s, u"ios"_s);
    request->transactionArgument.set(u"data"_s, *data);
    if (resend)
        request->transactionArgument.set(u"finish_type"_s, u"1"_s);
    request->transactionArgument.set(u"token"_s, KorConfigDeviceInfo::getFinishToken());
    PendingScoreReports::setSending(report.time, true);
    HttpUtil::executeTransaction(request);
    return true;
}

void ScoreReportRequest::httpOk(const HttpResult &result)
{
    Log::write(u"finish_user_task_1001: "_s + result.resultStr.value_or(QString()).left(200));
    const Reply::Parsed parsed = Reply::parse(result);
    switch (parsed.kind) {
    case Reply::Kind::Unparsed:
        return; // not an answer: the report stays stored
    case Reply::Kind::Error:
        if (parsed.errorText == u"session_error"_s) {
            if (ScoreReportListener *l = listener())
                l->scoreReportNeedsLogin();
        } else if (parsed.errorText == u"token_error"_s) {
            Reply::showErrorAlert(u"网络连接失败，请重新进入该页面或重新登录"_s);
        } else if (parsed.errorText == u"user_task_error"_s) {
            // The service refused this report for good: sending it again would be refused again.
            PendingScoreReports::remove(m_report.time);
            Reply::showErrorAlert(u"该渠道正在维护中"_s);
        } else {
            // Any other error (a server failure, say) settles nothing: the points stay stored.
            Reply::showErrorAlert(parsed.errorText);
        }
        return;
    case Reply::Kind::Success:
        break;
    }
    PendingScoreReports::remove(m_report.time);
    const QJsonObject reply = parsed.object();
    const QJsonValue point = reply.value(u"point"_s);
    // Only what the server credited is booked and announced: a replay of a report it had
    // already credited settles with 0, which books no task and shows nothing.
    const qint64 booked = JsonValue::intValue(point);
    if (booked > 0) {
        RewardBooking::bookReward(point);
        Alert::show(u"提示"_s, rewardMessage(booked, JsonValue::intValue(reply.value(u"isDouble"_s)) == 1),
            {u"确定"_s});
    }
    if (ScoreReportListener *l = listener())
        l->scoreReportSucceeded(m_report);
}
