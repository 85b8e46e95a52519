#pragma once

#include <QString>
#include <QVariant>
#include <optional>

// One finish report: points a wall SDK handed over for a wall. Its time (milliseconds since
// 1970) names it: a resend carries the same time, so the server recognises a report it has
// already credited and answers it as settled with no points instead of crediting it twice.
struct ScoreReport {
    QString wallId;
    QString points; // decimal text
    QString time;   // "%lli" milliseconds since 1970
    QString check;  // digest of the stored fields; a report that fails it is never sent
    // The idempotency key its sends carry, kept with it wherever it is stored: a resend after
    // a lost reply gets the reply to the first send. It holds until the server's record
    // replaces ours (keyedAt counts those, KorBusinessContext::serverRecordCount()): that record
    // holds whatever the server credited, and a resend under a new key is answered with nothing
    // more for a report the server knows by its time.
    QString key;
    qint64 keyedAt = -1;

    static ScoreReport make(const QString &wallId, const QString &points, const QString &time);
    // Now in milliseconds, later than every report made before in this run and every report
    // still stored (a clock set back must not make a new report look like a stored one).
    static QString nextTime();

    bool checksOut() const;
    // The same report under a new key.
    ScoreReport rekeyed() const;
    bool keyOutdated() const;
    // The one-line record the server deciphers.
    QString record() const;
    // The record enciphered with the report key: the "data" parameter (lower-case hex).
    std::optional<QString> data() const;

    // The one-line record of any finish report of this device; the daily liveness's names no imsi.
    static QString recordFor(const QString &imsi, const QString &taskId, const QString &points, const QString &time);
    // A record enciphered with the report key and the signed-in user's id.
    static std::optional<QString> encipher(const QString &record);

    QVariant toVariant() const;
    static ScoreReport fromVariant(const QVariant &v);
};
