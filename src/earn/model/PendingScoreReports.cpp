/*
 * Keeps two stored lists of finish reports, the pending list under one key and the held list under
 * another. Each list is rewritten whole on any change, as a list of variants, and reports are
 * matched by their time. A separate in-memory set marks the times sent in this run; a reset hook
 * registered on first use clears it.
 */
#include "earn/model/PendingScoreReports.h"

#include "platform/Singletons.h"
#include "store/DataUtil.h"

#include <QSet>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
const QString kKey = u"error_scores"_s;
const QString kHeldKey = u"held_scores"_s;

// The default key is the pending list.
void write(const QList<ScoreReport> &reports, const QString &key = kKey)
{
    QVariantList list;
    for (const ScoreReport &r : reports)
        list.append(r.toVariant());
    DataUtil::wrtiteObject(list, key);
}

QList<ScoreReport> read(const QString &key)
{
    QList<ScoreReport> out;
    const auto stored = DataUtil::readObject(key);
    // A missing entry reads as an empty list.
    if (!stored)
        return out;
    const QVariantList list = stored->toList();
    for (const QVariant &v : list)
        out.append(ScoreReport::fromVariant(v));
    return out;
}

struct Sending {
    QSet<QString> times;
    bool resetRegistered = false;
};
Sending &sending()
{
    static Sending s;
    return s;
}
} // namespace

QList<ScoreReport> PendingScoreReports::all() { return read(kKey); }

void PendingScoreReports::add(const ScoreReport &report)
{
    QList<ScoreReport> reports = all();
    for (const ScoreReport &r : std::as_const(reports))
        if (r.time == report.time)
            return;
    reports.append(report);
    write(reports);
}

void PendingScoreReports::remove(const QString &time)
{
    QList<ScoreReport> reports = all();
    const auto removed = reports.removeIf([&time](const ScoreReport &r) { return r.time == time; });
    // Writes back only when something matched, so removing an unknown time leaves the store
    // untouched.
    if (removed > 0)
        write(reports);
}

void PendingScoreReports::replace(const ScoreReport &report)
{
    QList<ScoreReport> reports = all();
    for (ScoreReport &r : reports) {
        if (r.time == report.time) {
            r = report;
            // Only the first report with that time is replaced; when none matches, nothing is
            // written.
            write(reports);
            return;
        }
    }
}

bool PendingScoreReports::contains(const QString &time)
{
    const auto reports = all();
    return std::any_of(reports.cbegin(), reports.cend(), [&time](const ScoreReport &r) { return r.time == time; });
}

QList<ScoreReport> PendingScoreReports::held() { return read(kHeldKey); }

void PendingScoreReports::hold(const ScoreReport &report)
{
    QList<ScoreReport> reports = held();
    // Unlike add, hold does not check for a held report of the same time.
    reports.append(report);
    write(reports, kHeldKey);
}

void PendingScoreReports::unhold(const QString &time)
{
    QList<ScoreReport> reports = held();
    if (reports.removeIf([&time](const ScoreReport &r) { return r.time == time; }) > 0)
        write(reports, kHeldKey);
}

bool PendingScoreReports::isSending(const QString &time) { return sending().times.contains(time); }

void PendingScoreReports::setSending(const QString &time, bool on)
{
    Sending &s = sending();
    // The reset hook is registered once, the first time a time is marked as sending, and it clears
    // the set and this flag together.
    if (on && !s.resetRegistered) {
        s.resetRegistered = true;
        Singletons::onReset([] { sending() = {}; });
    }
    if (on)
        s.times.insert(time);
    else
        s.times.remove(time);
}
