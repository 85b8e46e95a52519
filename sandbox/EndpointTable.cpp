/*
 * Holds the API routes by endpoint name and runs their guards before the handler. add and addKeyed
 * each store a Route with its method, guards and handler, and addKeyed also sets the route's flag
 * to true. answer checks the guards in the order given and returns the first refusal. Only when
 * all of them pass does it call the handler.
 */
#include "sandbox/EndpointTable.h"

#include "sandbox/Service.h"
#include "sandbox/TokenCheck.h"

#include "protocol/ErrorCodes.h"

#include <algorithm>

namespace Sandbox {

namespace {

bool passes(Guard guard, Service &service, const ApiCall &call)
{
    switch (guard) {
    case Guard::Session:
        return call.hasSession();
    case Guard::ClientToken:
        // ClientToken checks the token against the common time table, the clock and the token
        // window. FinishToken also ties the token to the request's session id.
        return TokenCheck::plainTokenOk(call.text(Param::token), service.commonTimeTable(), service.nowMSecs(),
                                        service.tokenWindowMSecs());
    case Guard::FinishToken:
        return TokenCheck::finishTokenOk(call.text(Param::token), service.commonTimeTable(), call.request.sessionId,
                                         service.nowMSecs(), service.tokenWindowMSecs());
    }
    return false;
}

const QString &refusalOf(Guard guard)
{
    // A failed Session guard reports sessionError, and both token guards report tokenError.
    return guard == Guard::Session ? ErrorCode::sessionError : ErrorCode::tokenError;
}

} // namespace

void EndpointTable::add(const QString &method, const QString &endpoint, Handler handler)
{
    add(method, endpoint, {}, std::move(handler));
}

void EndpointTable::add(const QString &method, const QString &endpoint, const QList<Guard> &guards, Handler handler)
{
    m_routes.insert(endpoint, Route{method, guards, std::move(handler)});
}

void EndpointTable::addKeyed(const QString &method, const QString &endpoint, const QList<Guard> &guards,
                             Handler handler)
{
    m_routes.insert(endpoint, Route{method, guards, std::move(handler), true});
}

const EndpointTable::Route *EndpointTable::find(const QString &endpoint) const
{
    const auto it = m_routes.constFind(endpoint);
    return it == m_routes.constEnd() ? nullptr : &it.value();
}

QStringList EndpointTable::endpoints() const
{
    // The names are sorted here, so the list is in name order whatever the table's own order is.
    QStringList names = m_routes.keys();
    std::sort(names.begin(), names.end());
    return names;
}

ApiReply answer(const EndpointTable::Route &route, Service &service, const ApiCall &call)
{
    for (const Guard guard : route.guards)
        if (!passes(guard, service, call))
            return ApiReply::error(refusalOf(guard));
    return route.handler(call);
}

} // namespace Sandbox
