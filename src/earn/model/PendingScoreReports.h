#pragma once

#include "earn/model/ScoreReport.h"

#include <QList>

// Finish reports not yet settled by the server, kept in the store across runs. A report is
// added before it is first sent and removed only by a reply that settles it, so a transport
// failure, an error page or an expired session loses no points.
class PendingScoreReports
{
public:
    static QList<ScoreReport> all();
    static void add(const ScoreReport &report);
    static void remove(const QString &time);
    // Replaces the stored report of the same time (its key, say).
    static void replace(const ScoreReport &report);
    static bool contains(const QString &time);

    // Reports written down before a wall is told to consume their points, kept apart: a kill
    // before the wall answers must neither lose the points nor report them twice. The next
    // balance the wall reports tells whether the consume went through.
    static QList<ScoreReport> held();
    static void hold(const ScoreReport &report);
    static void unhold(const QString &time);

    // Reports sent in this run whose reply has not come yet; they are not sent again meanwhile.
    static bool isSending(const QString &time);
    static void setSending(const QString &time, bool sending);
};
