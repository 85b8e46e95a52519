/*
 * Holds the slot machine's pure rules (which bets are allowed, what a draw pays, how it is
 * written) and the store step that settles a spin on the users table. The endpoint draws the reels
 * and prices them with SlotRules first, then hands bet and prize to play. play reads the balance
 * and writes both point columns in one transaction under the connection lock, and rolls back on
 * anything but Played.
 */
#include "sandbox/SlotStore.h"

#include "protocol/Saturating.h"
#include "sandbox/SqliteDb.h"
#include "sandbox/User.h"

#include <QStringList>

namespace Sandbox {

namespace SlotRules {
bool isBet(qint64 bet) { return bet == 5000 || bet == 10000 || bet == 20000 || bet == 50000; }

qint64 prize(qint64 bet, const QList<int> &reels)
{
    // Finds the largest count of any one symbol: for 2,2,0,2 symbol 2 appears three times, so most
    // is 3 and the prize is twice the bet.
    int most = 0;
    for (int symbol = 0; symbol < kSymbols; ++symbol)
        most = std::max(most, int(reels.count(symbol)));
    const qint64 times = most == 4 ? 4 : most == 3 ? 2 : 0;
    qint64 paid = 0;
    // Adds the bet that many times with saturating addition instead of multiplying, so a huge
    // product caps at the top of the range.
    for (qint64 i = 0; i < times; ++i)
        paid = Saturating::add(paid, bet);
    return paid;
}

QString text(const QList<int> &reels)
{
    QStringList parts;
    for (const int symbol : reels)
        parts << QString::number(symbol);
    return parts.join(u',');
}
} // namespace SlotRules

SlotStore::Result SlotStore::play(const QString &userId, qint64 bet, qint64 prize)
{
    const qint64 id = userIdNumber(userId);
    auto lock = m_db.lock();
    SqliteDb::Transaction transaction(m_db);
    if (!transaction.isOpen())
        return Result::Failed;
    Result result = Result::Failed;
    {
        auto user = m_db.prepare("SELECT available_points_count, points_count FROM users WHERE id = ?1");
        user.bind(1, id);
        if (!user.next()) {
            result = Result::NoUser;
        } else if (const qint64 available = user.intAt(0); bet <= 0 || available < bet) {
            result = Result::Short;
        } else {
            const qint64 points = user.intAt(1);
            auto settle = m_db.prepare("UPDATE users SET available_points_count = ?2, points_count = ?3 WHERE id = ?1");
            settle.bind(1, id)
                .bind(2, Saturating::add(available - bet, prize))
                .bind(3, Saturating::add(Saturating::add(points, -bet), prize));
            if (settle.run() && m_db.changes() == 1)
                result = Result::Played;
        }
    }
    transaction.end(result == Result::Played);
    return result;
}

} // namespace Sandbox
