#pragma once

#include <QList>
#include <QString>

namespace Sandbox {

class SqliteDb;

// The users' boards, read from the accounts, and the treasure-chest draws (kept here until
// there is a chest game: the control interface adds them).
class RankingStore
{
public:
    explicit RankingStore(SqliteDb &db)
        : m_db(db)
    {
    }

    bool createSchema();

    // What a board ranks the users by.
    enum class Figure { Level, AvailablePoints, Referrals, TotalPoints };
    struct Entry {
        QString userId;
        QString nickname;
        qint64 figure = 0;
    };
    // The users with a figure above 0, highest first; ties go to the older account. Banned
    // accounts are left out.
    QList<Entry> board(Figure figure, int limit);

    struct ChestDraw {
        QString userId;
        QString nickname;
        QString prize;
        qint64 atMSecs = 0;
    };
    // A user's level, as sign-ins over the days would have made it (control only).
    bool setLevel(const QString &userId, qint64 level);

    bool addChestDraw(const QString &userId, const QString &prize, qint64 atMSecs);
    // The latest draws, newest first.
    QList<ChestDraw> latestChestDraws(int limit);

private:
    SqliteDb &m_db;
};

} // namespace Sandbox
