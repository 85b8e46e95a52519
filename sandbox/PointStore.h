#pragma once

#include <QList>
#include <QString>

namespace Sandbox {

class SqliteDb;

// One task the user finished and the points it earned: a wall's credit or finish report
// (wallId set, named by the wall) or a task of its own name.
struct FinishedTask {
    int wallId = 0;
    QString name;
    qint64 points = 0;
    qint64 finishedMSecs = 0;
};

// Points that reach accounts from the offer walls: credits an advertising network reported
// to us (announced once through "select/point") and the finish reports of wall SDKs; and
// the other tasks users finish.
class PointStore
{
public:
    explicit PointStore(SqliteDb &db)
        : m_db(db)
    {
    }

    bool createSchema();

    // Books the points on the account at once and keeps them to be announced for the wall.
    bool creditWall(const QString &userId, int wallId, qint64 points, bool doubled, qint64 nowMSecs);

    struct Payout {
        qint64 points = 0;
        bool doubled = false;
    };
    // The credits of the wall not announced yet, marked announced.
    Payout takeWallCredits(const QString &userId, int wallId);

    // Replayed: this report (same time, same wall) was credited before. Clash: a credited
    // report of another wall already has this time.
    enum class ReportResult { Credited, Replayed, Clash, Failed };
    // Books a finish report once; a report names itself by its time.
    ReportResult creditReport(const QString &userId, const QString &reportTime, int wallId, qint64 points,
                              qint64 nowMSecs);

    // What reached the account in [fromMSecs, toMSecs): wall credits, finish reports and the
    // other finished tasks, each one task.
    struct Earned {
        qint64 points = 0;
        qint64 tasks = 0;
    };
    Earned earnedBetween(const QString &userId, qint64 fromMSecs, qint64 toMSecs);
    // Books the points of a task the user finished (a daily reward, say) and keeps the task.
    bool creditTask(const QString &userId, const QString &name, qint64 points, qint64 nowMSecs);

    // Everything that earned the user points, newest first; at the same time, tasks of their
    // own name first, then finish reports, then wall credits, each the latest booked first.
    QList<FinishedTask> finishedTasks(const QString &userId);

private:
    SqliteDb &m_db;
};

} // namespace Sandbox
