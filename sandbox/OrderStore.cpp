/*
 * Stores exchange orders, and the share rewards that orders earn, beside the users table. place
 * and grantShareReward each read a user's counters and then write the new values together with the
 * order or reward row, in one transaction under the database lock; they commit only when every
 * step succeeds. record inserts an order without touching any points. The listings join users to
 * get the nickname and return orders newest first by id.
 */
#include "sandbox/OrderStore.h"

#include "protocol/Saturating.h"
#include "sandbox/SqliteDb.h"
#include "sandbox/User.h"

#include "protocol/OrderStates.h"

using namespace Qt::StringLiterals;

namespace Sandbox {

namespace {

// The status that every placed order starts at, turned into a QString once so it can be bound.
const QString kWaitingForReview = QStringView(Protocol::kOrderWaitingForReview).toString();

// The column list shared by the listings. readOrder reads the columns by these positions, so their
// order must match. The LEFT JOIN keeps orders whose user row is missing.
constexpr char kSelect[] =
    "SELECT o.id, o.user_id, u.nickname, o.item_id, o.item_name, o.account, o.imei, o.price,"
    " o.status, o.created_ms, o.share_rewarded FROM orders o LEFT JOIN users u ON u.id = o.user_id ";

Order readOrder(const SqliteDb::Statement &s)
{
    Order o;
    o.id = s.intAt(0);
    // user_id is stored as an integer and turned back into text here.
    o.userId = QString::number(s.intAt(1));
    o.nickname = s.textAt(2);
    o.itemId = s.textAt(3);
    o.itemName = s.textAt(4);
    o.account = s.textAt(5);
    o.imei = s.textAt(6);
    o.price = s.intAt(7);
    o.status = s.textAt(8);
    o.createdMSecs = s.intAt(9);
    o.shareRewarded = s.intAt(10) != 0;
    return o;
}

// Collects rows until next() returns false.
QList<Order> readAll(SqliteDb::Statement &s)
{
    QList<Order> orders;
    while (s.next())
        orders.append(readOrder(s));
    return orders;
}

} // namespace

bool OrderStore::createSchema()
{
    auto lock = m_db.lock();
    return m_db.exec("CREATE TABLE IF NOT EXISTS orders ("
                     " id INTEGER PRIMARY KEY AUTOINCREMENT, user_id INTEGER NOT NULL,"
                     " item_id TEXT NOT NULL, item_name TEXT NOT NULL, account TEXT NOT NULL,"
                     " imei TEXT NOT NULL DEFAULT '', price INTEGER NOT NULL, status TEXT NOT NULL,"
                     " created_ms INTEGER NOT NULL, share_rewarded INTEGER NOT NULL DEFAULT 0);"
                     "CREATE INDEX IF NOT EXISTS orders_user ON orders(user_id, id);"
                     "CREATE TABLE IF NOT EXISTS share_rewards ("
                     " order_id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL, points INTEGER NOT NULL,"
                     " rewarded_ms INTEGER NOT NULL);"
                     "CREATE INDEX IF NOT EXISTS share_rewards_user ON share_rewards(user_id, rewarded_ms);");
}

OrderStore::PlaceResult OrderStore::place(Order &order, qint64 nowMSecs)
{
    const qint64 userId = userIdNumber(order.userId);
    auto lock = m_db.lock();
    SqliteDb::Transaction transaction(m_db);
    if (!transaction.isOpen())
        return PlaceResult::Failed;
    PlaceResult result = PlaceResult::Failed;
    {
        auto user = m_db.prepare("SELECT available_points_count, exchanged_count, exchanged_points_count, nickname"
                                 " FROM users WHERE id = ?1");
        user.bind(1, userId);
        if (!user.next()) {
            result = PlaceResult::NoUser;
        } else if (const qint64 available = user.intAt(0); order.price < 0 || available < order.price) {
            result = PlaceResult::Short;
        } else {
            // The counters are read here and written back as whole values. The lock and the
            // transaction keep another writer from coming in between. The two running totals go
            // through Saturating::add rather than plain +.
            const qint64 exchanged = user.intAt(1), exchangedPoints = user.intAt(2);
            const QString nickname = user.textAt(3);
            auto debit = m_db.prepare("UPDATE users SET available_points_count = ?2, exchanged_count = ?3,"
                                      " exchanged_points_count = ?4 WHERE id = ?1");
            debit.bind(1, userId)
                .bind(2, available - order.price)
                .bind(3, Saturating::add(exchanged, 1))
                .bind(4, Saturating::add(exchangedPoints, order.price));
            auto insert = m_db.prepare("INSERT INTO orders (user_id, item_id, item_name, account, imei, price,"
                                       " status, created_ms) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
            insert.bind(1, userId)
                .bind(2, order.itemId)
                .bind(3, order.itemName)
                .bind(4, order.account)
                .bind(5, order.imei)
                .bind(6, order.price)
                .bind(7, kWaitingForReview)
                .bind(8, nowMSecs);
            // The debit must change exactly one row before the order is inserted. If any step
            // fails, result stays Failed and the transaction ends with false, so neither the debit
            // nor the order is kept.
            if (debit.run() && m_db.changes() == 1 && insert.run()) {
                // The caller's order is filled in from what was stored: the new id, the user's
                // nickname, the starting status and the time.
                order.id = m_db.lastInsertId();
                order.nickname = nickname;
                order.status = kWaitingForReview;
                order.createdMSecs = nowMSecs;
                order.shareRewarded = false;
                result = PlaceResult::Placed;
            }
        }
    }
    transaction.end(result == PlaceResult::Placed);
    return result;
}

bool OrderStore::record(Order &order, qint64 nowMSecs)
{
    auto lock = m_db.lock();
    // The INSERT ... SELECT with WHERE EXISTS inserts nothing for an unknown user, so the
    // changes() check reports that case as false with no separate lookup.
    auto insert = m_db.prepare("INSERT INTO orders (user_id, item_id, item_name, account, imei, price, status,"
                               " created_ms) SELECT ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8 WHERE EXISTS"
                               " (SELECT 1 FROM users WHERE id = ?1)");
    insert.bind(1, userIdNumber(order.userId))
        .bind(2, order.itemId)
        .bind(3, order.itemName)
        .bind(4, order.account)
        .bind(5, order.imei)
        .bind(6, order.price)
        .bind(7, order.status)
        .bind(8, nowMSecs);
    if (!insert.run() || m_db.changes() != 1)
        return false;
    order.id = m_db.lastInsertId();
    order.createdMSecs = nowMSecs;
    return true;
}

QList<Order> OrderStore::latest(int count)
{
    auto lock = m_db.lock();
    // kSelect ends with a space, so the clause appended here joins cleanly.
    const QByteArray sql = QByteArray(kSelect) + "ORDER BY o.id DESC LIMIT ?1";
    auto s = m_db.prepare(sql.constData());
    // A negative count becomes 0 and so gives an empty list, since a negative LIMIT in SQLite
    // means no limit.
    s.bind(1, qint64(qMax(count, 0)));
    return readAll(s);
}

QList<Order> OrderStore::ofUser(const QString &userId)
{
    auto lock = m_db.lock();
    const QByteArray sql = QByteArray(kSelect) + "WHERE o.user_id = ?1 ORDER BY o.id DESC";
    auto s = m_db.prepare(sql.constData());
    s.bind(1, userIdNumber(userId));
    return readAll(s);
}

OrderStore::ShareResult OrderStore::grantShareReward(const QString &userId, qint64 points, qint64 nowMSecs)
{
    const qint64 user = userIdNumber(userId);
    auto lock = m_db.lock();
    SqliteDb::Transaction transaction(m_db);
    if (!transaction.isOpen())
        return ShareResult::Failed;
    ShareResult result = ShareResult::Failed;
    {
        // Only the user's newest order is looked at. An older order that was never rewarded cannot
        // be rewarded through this call.
        auto newest = m_db.prepare("SELECT id, share_rewarded FROM orders WHERE user_id = ?1 ORDER BY id DESC LIMIT 1");
        newest.bind(1, user);
        auto counts = m_db.prepare("SELECT available_points_count, points_count, tasks_count FROM users WHERE id = ?1");
        counts.bind(1, user);
        // A missing user row is reported as NoOrder too.
        if (!newest.next() || !counts.next()) {
            result = ShareResult::NoOrder;
        } else if (newest.intAt(1) != 0) {
            result = ShareResult::AlreadyGranted;
        } else {
            const qint64 orderId = newest.intAt(0);
            const qint64 available = counts.intAt(0), total = counts.intAt(1), tasks = counts.intAt(2);
            auto mark = m_db.prepare("UPDATE orders SET share_rewarded = 1 WHERE id = ?1");
            mark.bind(1, orderId);
            auto credit = m_db.prepare("UPDATE users SET available_points_count = ?2, points_count = ?3,"
                                       " tasks_count = ?4 WHERE id = ?1");
            credit.bind(1, user)
                .bind(2, Saturating::add(available, points))
                .bind(3, Saturating::add(total, points))
                .bind(4, Saturating::add(tasks, 1));
            auto record = m_db.prepare(
                "INSERT INTO share_rewards (order_id, user_id, points, rewarded_ms) VALUES (?1, ?2, ?3, ?4)");
            record.bind(1, orderId).bind(2, user).bind(3, points).bind(4, nowMSecs);
            // The steps run in this order: mark the order, credit the user, then record the
            // reward. changes() is checked right after the credit, so it refers to the users
            // update. The share_rewards row is keyed by order id, which is a second guard against
            // rewarding one order twice.
            if (mark.run() && credit.run() && m_db.changes() == 1 && record.run())
                result = ShareResult::Granted;
        }
    }
    transaction.end(result == ShareResult::Granted);
    return result;
}

OrderStore::Rewarded OrderStore::shareRewardsBetween(const QString &userId, qint64 fromMSecs, qint64 toMSecs)
{
    auto lock = m_db.lock();
    // COALESCE turns the null sum of an empty range into 0, so a range with no rewards gives
    // points 0 and count 0. The range includes fromMSecs and excludes toMSecs.
    auto s = m_db.prepare("SELECT COALESCE(sat_sum(points), 0), COUNT(*) FROM share_rewards"
                          " WHERE user_id = ?1 AND rewarded_ms >= ?2 AND rewarded_ms < ?3");
    s.bind(1, userIdNumber(userId)).bind(2, fromMSecs).bind(3, toMSecs);
    Rewarded rewarded;
    if (s.next()) {
        rewarded.points = s.intAt(0);
        rewarded.count = s.intAt(1);
    }
    return rewarded;
}

} // namespace Sandbox
