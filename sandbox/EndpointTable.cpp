#include "sandbox/EndpointTable.h"

namespace Sandbox {

void EndpointTable::add(const QString &method, const QString &endpoint, Handler handler)
{
    m_routes.insert(endpoint, Route{method, std::move(handler)});
}

const EndpointTable::Route *EndpointTable::find(const QString &endpoint) const
{
    const auto it = m_routes.constFind(endpoint);
    return it == m_routes.constEnd() ? nullptr : &it.value();
}

} // namespace Sandbox
