#pragma once

#include "sandbox/ApiTypes.h"

#include "protocol/ApiNames.h"

#include <QHash>
#include <functional>

namespace Sandbox {

class Service;

// The endpoints below the API base, by path.
class EndpointTable
{
public:
    using Handler = std::function<ApiReply(const ApiCall &)>;
    struct Route {
        QString method; // "GET" or "POST"
        Handler handler;
    };

    void add(const QString &method, const QString &endpoint, Handler handler);
    const Route *find(const QString &endpoint) const;

private:
    QHash<QString, Route> m_routes;
};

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
