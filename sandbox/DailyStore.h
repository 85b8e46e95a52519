#pragma once

#include "protocol/DailyRewards.h"

#include <QList>
#include <QString>

namespace Sandbox {

class SqliteDb;

// The daily activities: sign-ins, level gifts, the liveness reward, inviters and the day's
// boards. A day is a calendar day in China time, named "yyyy-MM-dd".
class DailyStore
{
public:
    explicit DailyStore(SqliteDb &db)
        : m_db(db)
    {
    }

    bool createSchema();

    // The day that holds the time, and the times at which it starts and ends.
    struct Day {
        QString name;
        qint64 startMSecs = 0;
        qint64 endMSecs = 0; // exclusive
    };
    static Day dayOf(qint64 msecs);

    enum class Outcome { Granted, Already, Refused, NoUser, Failed };

    // One sign-in per day: sign_count + 1, the level it gives, and the points.
    Outcome signIn(const QString &userId, const Day &day, qint64 points);

    // Refused when the level or the total points fall short; each gift once.
    Outcome claimGift(const QString &userId, const Protocol::LevelGift &gift);
    QList<int> claimedGiftTasks(const QString &userId);

    // Marks something the user did today that liveness counts ("shake").
    bool noteActivity(const QString &userId, const Day &day, const QString &kind);

    struct Liveness {
        int sign = 0;
        int shake = 0;
        int task = 0;
        int referer = 0;
        int total() const { return sign + shake + task + referer; }
    };
    Liveness liveness(const QString &userId, const Day &day);
    // Refused unless the day's liveness is full; once per day.
    Outcome claimLiveness(const QString &userId, const Day &day, qint64 points);

    // The user's inviter, once: an existing account's id, never the user's own, or "0" for
    // none. Both sides of a real invitation get the reward. Refused: unknown or own code.
    Outcome bindReferer(const QString &userId, const QString &code, const Day &day, qint64 *granted);

    struct TaskRow {
        QString userId;
        QString nickname;
        qint64 points = 0;
        qint64 tasks = 0;
    };
    // The day's most points from tasks, most first (ties: fewer tasks, then the earlier id).
    QList<TaskRow> taskBoard(const Day &day, int limit);
    qint64 taskPointsOf(const QString &userId, const Day &day);

    struct SpreadRow {
        QString userId;
        QString nickname;
        qint64 invited = 0; // invitees who named the user today
        qint64 valid = 0;   // of those, the ones who have earned enough to count
    };
    QList<SpreadRow> spreadBoard(const Day &day, int limit);
    SpreadRow spreadOf(const QString &userId, const Day &day);

private:
    SqliteDb &m_db;
};

} // namespace Sandbox
