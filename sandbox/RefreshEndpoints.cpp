// The signed-in user's record as it is now: what my data shows after its refresh button.
#include "sandbox/EndpointTable.h"
#include "sandbox/Service.h"

#include "protocol/ErrorCodes.h"

using namespace Qt::StringLiterals;

namespace Sandbox {

namespace {

ApiReply refresh(Service &service, const ApiCall &call)
{
    const auto user = service.users().byId(call.request.sessionUser);
    if (!user)
        return ApiReply::error(ErrorCode::sessionError);
    if (user->banned)
        return ApiReply::error(ErrorCode::lockedAccount);
    // The whole record, as a login reply gives it: the client stores it in place of its own.
    return ApiReply::json(user->toRecord());
}

} // namespace

void addRefreshEndpoints(EndpointTable &table, Service &service)
{
    table.add(u"GET"_s, Api::usersRefresh, {Guard::Session},
              [&service](const ApiCall &call) { return refresh(service, call); });
}

} // namespace Sandbox
