#include "sandbox/EndpointTable.h"
#include "sandbox/Service.h"

using namespace Qt::StringLiterals;

namespace Sandbox {

void addVersionEndpoints(EndpointTable &table, Service &service)
{
    table.add(u"GET"_s, Api::iosVersion, [&service](const ApiCall &) {
        const Service::Version v = service.version();
        return ApiReply::json(QJsonObject{{u"versionName"_s, v.name}, {u"content"_s, v.content}, {u"url"_s, v.url}});
    });
}

} // namespace Sandbox
