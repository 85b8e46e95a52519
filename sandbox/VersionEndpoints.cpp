/*
 * Registers the GET handler of the iOS version endpoint, which answers with the service's current
 * version name, content and url as one JSON object.
 */
#include "sandbox/EndpointTable.h"
#include "sandbox/Service.h"

#include "protocol/ReplyFields.h"

using namespace Qt::StringLiterals;

namespace Sandbox {

void addVersionEndpoints(EndpointTable &table, Service &service)
{
    table.add(u"GET"_s, Api::iosVersion, [&service](const ApiCall &) {
        const Service::Version v = service.version();
        return ApiReply::json(
            QJsonObject{{ReplyField::versionName, v.name}, {ReplyField::content, v.content}, {ReplyField::url, v.url}});
    });
}

} // namespace Sandbox
