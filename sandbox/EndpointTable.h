#pragma once

#include "sandbox/ApiTypes.h"

#include "protocol/ApiNames.h"

#include <QHash>
#include <QStringList>
#include <functional>

namespace Sandbox {

class Service;

// What an endpoint asks of a call before its handler runs. Each refuses a call that lacks it
// with an error reply: "session_error" for the session, "token_error" for the tokens.
enum class Guard {
    Session,     // a live session
    ClientToken, // a common token of the time window
    FinishToken, // a common token of the time window followed by the digest of the call's session
};

// The endpoints below the API base, by path.
class EndpointTable
{
public:
    using Handler = std::function<ApiReply(const ApiCall &)>;
    struct Route {
        QString method;      // "GET" or "POST"
        QList<Guard> guards; // checked in this order
        Handler handler;
        bool keyed = false; // acts once per idempotency key
    };

    void add(const QString &method, const QString &endpoint, Handler handler);
    void add(const QString &method, const QString &endpoint, const QList<Guard> &guards, Handler handler);
    // A route that moves points or changes an account: a request that repeats an idempotency
    // key gets the first reply, and the handler does not run again.
    void addKeyed(const QString &method, const QString &endpoint, const QList<Guard> &guards, Handler handler);
    const Route *find(const QString &endpoint) const;
    QStringList endpoints() const; // sorted

private:
    QHash<QString, Route> m_routes;
};

// The route's reply: the refusal of the first guard the call fails, else its handler's.
ApiReply answer(const EndpointTable::Route &route, Service &service, const ApiCall &call);

// One function per group of endpoints; each adds its routes.
void addVersionEndpoints(EndpointTable &table, Service &service);
void addTaskEndpoints(EndpointTable &table, Service &service);
void addAccountEndpoints(EndpointTable &table, Service &service);
void addPointEndpoints(EndpointTable &table, Service &service);
void addExchangeEndpoints(EndpointTable &table, Service &service);
void addRefreshEndpoints(EndpointTable &table, Service &service);
void addTodayEndpoints(EndpointTable &table, Service &service);
void addHomeEndpoints(EndpointTable &table, Service &service);
void addRecordEndpoints(EndpointTable &table, Service &service);
void addProfileEndpoints(EndpointTable &table, Service &service);
void addDailyEndpoints(EndpointTable &table, Service &service);
void addRankingEndpoints(EndpointTable &table, Service &service);
void addShakeEndpoints(EndpointTable &table, Service &service);
void addSlotEndpoints(EndpointTable &table, Service &service);

} // namespace Sandbox
