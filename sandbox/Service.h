#pragma once

#include "sandbox/Config.h"
#include "sandbox/DailyStore.h"
#include "sandbox/IdempotencyStore.h"
#include "sandbox/LoginGuard.h"
#include "sandbox/LoginRewardStore.h"
#include "sandbox/OrderStore.h"
#include "sandbox/PointStore.h"
#include "sandbox/RankingStore.h"
#include "sandbox/SessionStore.h"
#include "sandbox/ShakeStore.h"
#include "sandbox/SlotStore.h"
#include "sandbox/SqliteDb.h"
#include "sandbox/UserStore.h"
#include "sandbox/WallTask.h"
#include "sandbox/WebGameStore.h"

#include <atomic>
#include <mutex>

namespace Sandbox {

// The state the endpoints work on: the stores, the settings tests may change while the
// server runs, and the server's clock. Thread-safe.
class Service
{
public:
    explicit Service(const Config &config);

    bool open(QString *error); // opens or creates dataDir/sandbox.sqlite
    void close();
    bool isOpen() const;

    UserStore &users() { return m_users; }
    SessionStore &sessions() { return m_sessions; }
    PointStore &points() { return m_points; }
    OrderStore &orders() { return m_orders; }
    LoginRewardStore &loginRewards() { return m_loginRewards; }
    DailyStore &daily() { return m_daily; }
    RankingStore &rankings() { return m_rankings; }
    ShakeStore &shakes() { return m_shakes; }
    SlotStore &slotMachine() { return m_slotMachine; }
    LoginGuard &loginGuard() { return m_loginGuard; }
    IdempotencyStore &idempotency() { return m_idempotency; }
    WebGameStore &webGames() { return m_webGames; }
    SqliteDb &db() { return m_db; } // for tests that look into the store

    // Settings that do not change while running.
    const ClientToken::Table &commonTimeTable() const { return m_config.commonTimeTable; }
    const ClientToken::Table &loginTimeTable() const { return m_config.loginTimeTable; }
    const QByteArray &reportKey() const { return m_config.reportKey; }
    qint64 tokenWindowMSecs() const { return m_config.tokenWindowMSecs; }
    qint64 sessionIdleMSecs() const { return m_config.sessionIdleMSecs; }
    qint64 shareRewardPoints() const { return m_config.shareRewardPoints; }
    const Config &config() const { return m_config; }

    struct Version {
        QString name;
        QString content;
        QString url;
    };
    Version version() const;
    void setVersion(const Version &version);
    QList<WallTask> tasks() const;
    void setTasks(const QList<WallTask> &tasks);
    bool doublePoints() const { return m_doublePoints; }
    void setDoublePoints(bool on) { m_doublePoints = on; }

    qint64 nowMSecs() const;
    void setNowMSecs(qint64 msecs) { m_nowOverride = msecs; } // 0: the system clock
    // One of n outcomes of a game (0 to n - 1): from the system's random source, or the next
    // one scripted (taken modulo n).
    qsizetype drawOutcome(qsizetype n);
    void scriptOutcomes(const QList<int> &outcomes);

private:
    const Config m_config;
    SqliteDb m_db;
    UserStore m_users{m_db};
    SessionStore m_sessions{m_db};
    PointStore m_points{m_db};
    OrderStore m_orders{m_db};
    LoginRewardStore m_loginRewards{m_db};
    DailyStore m_daily{m_db};
    RankingStore m_rankings{m_db};
    ShakeStore m_shakes{m_db};
    SlotStore m_slotMachine{m_db};
    IdempotencyStore m_idempotency{m_db};
    WebGameStore m_webGames{m_db};
    LoginGuard m_loginGuard{m_db,
                            {m_config.accountFailureLimit, m_config.addressFailureLimit,
                             m_config.loginFailureWindowMSecs, m_config.retrievalLimit, m_config.retrievalWindowMSecs}};

    mutable std::mutex m_mutex;
    Version m_version;
    QList<WallTask> m_tasks;
    QList<int> m_scriptedOutcomes;
    std::atomic<bool> m_doublePoints{false};
    std::atomic<qint64> m_nowOverride{0};
};

} // namespace Sandbox
