/*
 * Registers one GET, with no guard list, that replies with the service's wall tasks as JSON.
 */
#include "sandbox/EndpointTable.h"
#include "sandbox/Service.h"

using namespace Qt::StringLiterals;

namespace Sandbox {

void addTaskEndpoints(EndpointTable &table, Service &service)
{
    table.add(u"GET"_s, Api::tasksIos,
              [&service](const ApiCall &) { return ApiReply::json(WallTask::toJson(service.tasks())); });
}

} // namespace Sandbox
