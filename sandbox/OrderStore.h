#pragma once

#include "sandbox/Order.h"

#include <QList>

namespace Sandbox {

class SqliteDb;

// Exchange orders, with the points they cost and the share reward each may earn once.
class OrderStore
{
public:
    explicit OrderStore(SqliteDb &db)
        : m_db(db)
    {
    }

    bool createSchema();

    enum class PlaceResult { Placed, NoUser, Short, Failed };
    // Debits the price from the spendable points and books the order (id, status and time
    // filled in) in one step; Short when the points do not cover the price.
    PlaceResult place(Order &order, qint64 nowMSecs);

    // Books an order as it stands, at its status and without touching the user's points: an
    // order of the past, for the demo and tests (id and time filled in).
    bool record(Order &order, qint64 nowMSecs);

    // Newest first.
    QList<Order> latest(int count);
    QList<Order> ofUser(const QString &userId);

    enum class ShareResult { Granted, NoOrder, AlreadyGranted, Failed };
    // The reward for sharing the user's newest order: booked like a task's points, once
    // per order.
    ShareResult grantShareReward(const QString &userId, qint64 points, qint64 nowMSecs);

    // The share rewards granted in [fromMSecs, toMSecs): their points and how many.
    struct Rewarded {
        qint64 points = 0;
        qint64 count = 0;
    };
    Rewarded shareRewardsBetween(const QString &userId, qint64 fromMSecs, qint64 toMSecs);

private:
    SqliteDb &m_db;
};

} // namespace Sandbox
