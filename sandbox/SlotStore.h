#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

namespace Sandbox {

class SqliteDb;

// The slot machine's rules: the four bets, and the prize of a draw of four symbols (0 to 3):
// four alike pay four times the bet, three alike twice, anything else nothing.
namespace SlotRules {
inline constexpr int kReels = 4;
inline constexpr int kSymbols = 4;
bool isBet(qint64 bet);
qint64 prize(qint64 bet, const QList<int> &reels);
// "2,2,0,2"
QString text(const QList<int> &reels);
} // namespace SlotRules

// A spin settled against the account: the bet leaves, the prize joins, in one transaction.
class SlotStore
{
public:
    explicit SlotStore(SqliteDb &db)
        : m_db(db)
    {
    }

    enum class Result { Played, Short, NoUser, Failed };
    // Refused (Short) when the spendable points do not cover the bet; sums saturate.
    Result play(const QString &userId, qint64 bet, qint64 prize);

private:
    SqliteDb &m_db;
};

} // namespace Sandbox
