#pragma once

#include <QList>
#include <QString>

namespace Sandbox {

class SqliteDb;

// The draws of the shake lotteries: one free draw a day, a daily number of paid ones, and
// the winners list made from them.
class ShakeStore
{
public:
    explicit ShakeStore(SqliteDb &db)
        : m_db(db)
    {
    }

    bool createSchema();

    enum class Outcome { Granted, Already, LimitReached, Short, NoUser, Failed };

    struct Draw {
        QString prize;     // what the winners list shows; empty for no prize
        qint64 points = 0; // the prize's points
    };

    // The day's free draw, once: the points are credited as a task.
    Outcome drawFree(const QString &userId, const QString &day, const Draw &draw, qint64 nowMSecs);
    // A paid draw: refused once the day's limit is used or the balance is below the price;
    // else the price is taken and the prize credited, as one task. countAfter: the day's
    // paid draws, this one included.
    Outcome drawPaid(const QString &userId, const QString &day, const Draw &draw, qint64 price, int dailyLimit,
                     qint64 nowMSecs, int *countAfter);
    int paidCount(const QString &userId, const QString &day);

    struct Winner {
        QString nickname;
        QString prize;
        qint64 drawnMSecs = 0;
    };
    // The latest draws that won something, newest first.
    QList<Winner> latestWinners(int limit);

private:
    SqliteDb &m_db;
};

} // namespace Sandbox
