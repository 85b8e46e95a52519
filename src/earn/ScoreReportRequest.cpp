#include "earn/ScoreReportRequest.h"

#include "earn/WallReward.h"
#include "earn/model/PendingScoreReports.h"
#include "net/HttpUtil.h"
#include "net/Reply.h"
#include "platform/Log.h"
#include "protocol/ApiNames.h"
#include "protocol/ErrorCodes.h"
#include "protocol/ReplyFields.h"
#include "store/JsonValue.h"
#include "store/KorConfigDeviceInfo.h"

using namespace Qt::StringLiterals;

ScoreReportRequest::ScoreReportRequest(const ScoreReport &report, QObject *guard, ScoreReportListener *listener)
    : m_report(report)
    , m_guard(guard)
    , m_listener(listener)
{
}

ScoreReportRequest::~ScoreReportRequest() { PendingScoreReports::setSending(m_report.time, false); }

bool ScoreReportRequest::send(const ScoreReport &stored, bool resend, QObject *guard, ScoreReportListener *listener)
{
    if (PendingScoreReports::isSending(stored.time)) {
        Log::write(u"finish report: already under way"_s);
        return false;
    }
    ScoreReport report = stored;
    if (report.keyOutdated()) {
        report = report.rekeyed();
        PendingScoreReports::replace(report);
    }
    // Stored first (once: a report is named by its time): whatever happens to the request,
    // the points stay claimable.
    PendingScoreReports::add(report);
    const auto data = report.data();
    if (!data) {
        Log::write(u"finish report: the record could not be enciphered"_s);
        return false;
    }
    RequestParams params{{Param::phoneType, u"ios"_s}, {Param::data, *data}};
    if (resend)
        params.set(Param::finishType, u"1"_s);
    params.set(Param::token, KorConfigDeviceInfo::getFinishToken());
    PendingScoreReports::setSending(report.time, true);
    HttpUtil::post(Api::finishUserTask1001)
        .quiet()
        .idempotent(report.key.toLatin1())
        .keeping(new ScoreReportRequest(report, guard, listener))
        .send(params);
    return true;
}

void ScoreReportRequest::refused(const QString &errorText)
{
    if (errorText == ErrorCode::sessionError) {
        if (ScoreReportListener *l = listener())
            l->scoreReportNeedsLogin();
    } else if (errorText == ErrorCode::tokenError) {
        // The server answers every send under the refused key with this refusal: the report
        // goes out again under a new one.
        PendingScoreReports::replace(m_report.rekeyed());
        Reply::showNotice(u"网络连接失败，请重新进入该页面或重新登录"_s);
    } else if (errorText == ErrorCode::userTaskError) {
        // The service refused this report for good: sending it again would be refused again.
        PendingScoreReports::remove(m_report.time);
        Reply::showNotice(u"该渠道正在维护中"_s);
    } else {
        // Any other error (a server failure, say) settles nothing: the points stay stored.
        PendingScoreReports::replace(m_report.rekeyed());
        Reply::showNotice(errorText);
    }
}

void ScoreReportRequest::httpOk(const HttpResult &result)
{
    Log::write(Api::finishUserTask1001 + u": "_s + result.resultStr.value_or(QString()).left(200));
    // A reply that does not parse is no answer: the report stays stored.
    const auto parsed = Reply::triage(result, {.error = [this](const QString &text) { refused(text); }});
    if (!parsed)
        return;
    PendingScoreReports::remove(m_report.time);
    const QJsonObject reply = parsed->object();
    // Only what the server credited is booked and announced (already doubled in a
    // double-points event): a replay of a report it had already credited settles with 0,
    // which counts the task it settled and announces nothing.
    WallReward::credit(reply.value(ReplyField::point), reply);
    if (ScoreReportListener *l = listener())
        l->scoreReportSucceeded(m_report);
}
