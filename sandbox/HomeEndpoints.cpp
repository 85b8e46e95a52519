// The home tab: the announcement, the activity banners (their pictures served here too) and
// the reward for the first login of a day.
#include "sandbox/EndpointTable.h"
#include "sandbox/Service.h"

#include "protocol/ErrorCodes.h"
#include "protocol/ProtocolDefaults.h"
#include "protocol/ReplyFields.h"
#include "protocol/WebPages.h"

#include <QDateTime>
#include <QFile>
#include <QTimeZone>

using namespace Qt::StringLiterals;

// Outside any namespace, as the resource system wants it.
static void initBannerResources() { Q_INIT_RESOURCE(banners); }

namespace Sandbox {

namespace {

// Sent as an error reply to any client whose mobieType is not "ios".
const QString kNoAnnouncement = u"暂无公告"_s;
// Sets both how many banners are listed and how many picture routes are added, so each listed
// picture has a route.
constexpr int kBannerCount = 3;

// The service keeps its days in China time.
QDateTime chinaTime(qint64 msecs) { return QDateTime::fromMSecsSinceEpoch(msecs, QTimeZone(8 * 3600)); }

// Addresses on the host the client reached us by, so they work from wherever it runs.
QString hostRoot(const ApiCall &call)
{
    const QString host = QString::fromLatin1(call.request.header("Host").value_or("127.0.0.1"));
    return u"http://"_s + host;
}

// A path below the API base, e.g. n = 2 gives "upload/activity2.png"; it names the picture's route
// and, after the root and API path, the address banners lists.
QString bannerPicturePath(int n) { return u"upload/activity%1.png"_s.arg(n); }

ApiReply announcement(const Service &service, const ApiCall &call)
{
    // Only the phone client reads announcements here.
    if (call.text(Param::mobieType) != u"ios"_s)
        return ApiReply::error(kNoAnnouncement);
    const Config &config = service.config();
    return ApiReply::json(QJsonObject{{ReplyField::title, config.announcementTitle},
                                      {ReplyField::body, config.announcementBody},
                                      {ReplyField::createAt, config.announcementCreatedAt}});
}

ApiReply banners(const ApiCall &call)
{
    const QString root = hostRoot(call);
    QJsonArray list;
    for (int n = 1; n <= kBannerCount; ++n) {
        // Each banner opens the activity page with its number as id, e.g. "?id=1".
        const QString url = WebPages::address(root, WebPages::activity) + u"?id=%1"_s.arg(n);
        const QString picture = root + QLatin1String(Protocol::kApiPath) + bannerPicturePath(n);
        list.append(QJsonObject{{ReplyField::url, url}, {ReplyField::picture, picture}});
    }
    return ApiReply::json(list);
}

ApiReply bannerPicture(int n)
{
    // Read from the resource that initBannerResources registers; a picture that cannot be opened
    // answers 404.
    QFile file(u":/sandbox/banners/activity%1.png"_s.arg(n));
    if (!file.open(QIODevice::ReadOnly))
        return ApiReply::error(ErrorCode::notFound, 404);
    ApiReply reply;
    reply.body = file.readAll();
    reply.contentType = "image/png";
    return reply;
}

ApiReply loginReward(Service &service, const ApiCall &call)
{
    const auto user = service.users().byId(call.request.sessionUser);
    // A claim needs a device id as well as a live, unbanned user.
    if (!user || user->banned || call.text(Param::imei).isEmpty())
        return ApiReply::error(ErrorCode::userTaskError);
    const Config &config = service.config();
    const QDateTime now = chinaTime(service.nowMSecs());
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, so doubling only happens when the
    // configured weekday lies in that range; with 10 points configured, that day credits 20 and
    // isDouble 1.
    const bool doubled = now.date().dayOfWeek() == config.loginDoubleWeekday;
    const qint64 points = doubled ? config.loginRewardPoints * 2 : config.loginRewardPoints;
    // Claims are keyed by user and the China-time date, so each user gets one credit per China
    // day.
    switch (
        service.loginRewards().claim(user->id, now.toString(u"yyyy-MM-dd"_s), points, doubled, service.nowMSecs())) {
    case LoginRewardStore::ClaimResult::Credited:
        return ApiReply::json(QJsonObject{{ReplyField::point, points}, {ReplyField::isDouble, doubled ? 1 : 0}});
    case LoginRewardStore::ClaimResult::AlreadyClaimed:
        // A second claim on the same day is not an error: it answers zero points.
        return ApiReply::json(QJsonObject{{ReplyField::point, 0}, {ReplyField::isDouble, 0}});
    case LoginRewardStore::ClaimResult::Failed:
        break;
    }
    // This 500 is not kept by the idempotency store, so a resend with the same key may claim
    // again.
    return ApiReply::error(ErrorCode::serverError, 500);
}

} // namespace

void addHomeEndpoints(EndpointTable &table, Service &service)
{
    // Registers the banner pictures before any route that reads them is added.
    initBannerResources();
    table.add(u"GET"_s, Api::announcement, [&service](const ApiCall &call) { return announcement(service, call); });
    table.add(u"GET"_s, Api::taskActivity, [](const ApiCall &call) { return banners(call); });
    // Each lambda captures its own n, so each route serves one fixed picture.
    for (int n = 1; n <= kBannerCount; ++n)
        table.add(u"GET"_s, bannerPicturePath(n), [n](const ApiCall &) { return bannerPicture(n); });
    table.addKeyed(u"GET"_s, Api::selectPointLogin, {Guard::Session},
                   [&service](const ApiCall &call) { return loginReward(service, call); });
}

} // namespace Sandbox
