/*
 * Builds, seals and enciphers finish reports. make fills the three fields, seals them with a
 * double MD5 digest and gives the result a fresh idempotency key stamped with the current server
 * record count. nextTime hands out rising millisecond times from one process-wide value, which a
 * singleton reset sets back to zero. record and data turn a report into the server's one-line
 * finish record and its DES-enciphered text, and toVariant and fromVariant carry every field, key
 * included, through storage.
 */
#include "earn/model/ScoreReport.h"

#include "earn/model/PendingScoreReports.h"
#include "net/HttpUtil.h"
#include "platform/Clock.h"
#include "platform/Device.h"
#include "platform/Singletons.h"
#include "protocol/FinishRecord.h"
#include "store/AppConfig.h"
#include "store/KorBusinessContext.h"
#include "store/KorConfigDeviceInfo.h"

using namespace Qt::StringLiterals;

namespace {
// The last time nextTime handed out in this process; 0 means none yet, or cleared by a reset.
qint64 &lastTime()
{
    static qint64 last = 0;
    return last;
}

QString digest(const ScoreReport &r)
{
    // The '|' separators keep field boundaries in the digest: wallId "1" with points "23" hashes
    // "1|23|…", which differs from wallId "12" with points "3".
    const QString fields = r.wallId + u'|' + r.points + u'|' + r.time;
    return KorConfigDeviceInfo::md5(KorConfigDeviceInfo::md5(fields));
}
} // namespace

ScoreReport ScoreReport::make(const QString &wallId, const QString &points, const QString &time)
{
    // check is computed from wallId, points and time only, before any key exists, so rekeying
    // never changes the digest.
    ScoreReport r{wallId, points, time, {}, {}, -1};
    r.check = digest(r);
    return r.rekeyed();
}

QString ScoreReport::nextTime()
{
    // This runs on the first call and again on the first call after each reset, so the reset hook
    // is registered once per cycle.
    if (lastTime() == 0)
        Singletons::onReset([] { lastTime() = 0; });
    qint64 latest = lastTime();
    // Only stored reports whose check holds are counted, so a damaged stored time cannot push the
    // clock forward.
    const auto stored = PendingScoreReports::all() + PendingScoreReports::held();
    for (const ScoreReport &r : stored)
        if (r.checksOut())
            latest = std::max(latest, r.time.toLongLong());
    // Example: the clock reads 1000 and the latest stored or handed-out time is 1500, so this
    // gives 1501; with nothing newer the clock reading itself is used.
    const qint64 now = std::max(Clock::currentMSecsSinceEpoch(), latest + 1);
    lastTime() = now;
    return QString::asprintf("%lli", static_cast<long long>(now));
}

// An empty check never passes, even if the digest could somehow be empty.
bool ScoreReport::checksOut() const { return !check.isEmpty() && check == digest(*this); }

ScoreReport ScoreReport::rekeyed() const
{
    ScoreReport r = *this;
    r.key = QString::fromLatin1(HttpRequest::newIdempotencyKey());
    // keyedAt stamps the key with the current server record count; keyOutdated turns true as soon
    // as that count moves.
    r.keyedAt = KorBusinessContext::serverRecordCount();
    return r;
}

// A report read back without a key (empty key, keyedAt -1) is always outdated.
bool ScoreReport::keyOutdated() const { return key.isEmpty() || keyedAt != KorBusinessContext::serverRecordCount(); }

QString ScoreReport::record() const
{
    return recordFor(Device::instance().sharedDeviceIdentifier(), wallId, points, time);
}

std::optional<QString> ScoreReport::data() const { return encipher(record()); }

QString ScoreReport::recordFor(const QString &imsi, const QString &taskId, const QString &points, const QString &time)
{
    return FinishRecord::text({.imei = KorConfigDeviceInfo::getDeviceID(),
                               .imsi = imsi,
                               .phoneModel = Device::instance().modelName() + u" U795"_s,
                               .taskId = taskId,
                               .rewardPoint = points,
                               .time = time});
}

std::optional<QString> ScoreReport::encipher(const QString &record)
{
    // Only the key constant's first 8 bytes enter DES; the user id only lengthens the text.
    const QString keyText = AppConfig::instance().reportKey + KorBusinessContext::sharedInstance().getUserId();
    // desData may give no value; data() passes that empty optional on unchanged.
    return KorConfigDeviceInfo::desData(record.toUtf8(), keyText, KorConfigDeviceInfo::CCOperation::Encrypt);
}

QVariant ScoreReport::toVariant() const
{
    return QVariantMap{{u"wallId"_s, wallId}, {u"points"_s, points}, {u"time"_s, time},
                       {u"check"_s, check},   {u"key"_s, key},       {u"keyedAt"_s, keyedAt}};
}

ScoreReport ScoreReport::fromVariant(const QVariant &v)
{
    const QVariantMap m = v.toMap();
    // Missing fields read as empty text and keyedAt as -1, so a stored map without check fails
    // checksOut and one without key counts as outdated.
    return {m.value(u"wallId"_s).toString(), m.value(u"points"_s).toString(), m.value(u"time"_s).toString(),
            m.value(u"check"_s).toString(),  m.value(u"key"_s).toString(),    m.value(u"keyedAt"_s, -1).toLongLong()};
}
