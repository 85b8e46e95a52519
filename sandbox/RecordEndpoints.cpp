// The signed-in user's own records: the tasks that earned points, the exchange orders and
// the users it invited. Each lists only that user's rows, newest first.
#include "sandbox/EndpointTable.h"
#include "sandbox/ListTime.h"
#include "sandbox/Service.h"

#include "protocol/ErrorCodes.h"

using namespace Qt::StringLiterals;

namespace Sandbox {

namespace {

// The user a list is for; an error reply when the request may not have one.
std::optional<User> listOwner(Service &service, const ApiCall &call, ApiReply &refusal)
{
    // Unlike the profile endpoints, a banned account is not refused here; only a missing session
    // user gives the session error.
    auto user = service.users().byId(call.request.sessionUser);
    if (!user)
        refusal = ApiReply::error(ErrorCode::sessionError);
    return user;
}

// A wall's credits are named as the task list names the wall.
QString taskName(const FinishedTask &task, const QList<WallTask> &walls)
{
    // A wallId of 0 marks a task booked under its own name.
    if (task.wallId == 0)
        return task.name;
    // Wall ids are compared as text with WallTask::id; a wall no longer in the task list falls
    // back to a generic wall-task label.
    const QString id = QString::number(task.wallId);
    for (const WallTask &wall : walls)
        if (wall.id == id)
            return wall.title;
    return u"积分墙任务"_s;
}

ApiReply userTasks(Service &service, const ApiCall &call)
{
    ApiReply refusal;
    const auto user = listOwner(service, call, refusal);
    if (!user)
        return refusal;
    // The wall list is read once per request, not once per task.
    const QList<WallTask> walls = service.tasks();
    QJsonArray list;
    // Points go out as decimal text, 150 as "150".
    for (const FinishedTask &task : service.points().finishedTasks(user->id))
        list.append(QJsonObject{{TaskField::taskName, taskName(task, walls)},
                                {TaskField::createdAt, listTime(task.finishedMSecs)},
                                {TaskField::rewardPoint, QString::number(task.points)}});
    return ApiReply::json(list);
}

ApiReply userOrders(Service &service, const ApiCall &call)
{
    ApiReply refusal;
    const auto user = listOwner(service, call, refusal);
    if (!user)
        return refusal;
    QJsonArray list;
    // The order id is sent as text, and the withdrawType key carries the item name.
    for (const Order &order : service.orders().ofUser(user->id))
        list.append(QJsonObject{{OrderField::id, QString::number(order.id)},
                                {OrderField::withdrawType, order.itemName},
                                {OrderField::createdAt, listTime(order.createdMSecs)},
                                {OrderField::status, order.status}});
    return ApiReply::json(list);
}

ApiReply userInvitees(Service &service, const ApiCall &call)
{
    ApiReply refusal;
    const auto user = listOwner(service, call, refusal);
    if (!user)
        return refusal;
    QJsonArray list;
    // Each invitee carries its id, join time, the reward it brought and its own points count.
    for (const Invitee &invitee : service.users().invitees(user->id))
        list.append(QJsonObject{{InviteeField::id, invitee.id},
                                {InviteeField::createdAt, listTime(invitee.joinedMSecs)},
                                {InviteeField::point, invitee.reward},
                                {InviteeField::allPoint, invitee.pointsCount}});
    return ApiReply::json(list);
}

} // namespace

// All three GET lists need a session and the client token.
void addRecordEndpoints(EndpointTable &table, Service &service)
{
    const QList<Guard> guards{Guard::Session, Guard::ClientToken};
    table.add(u"GET"_s, Api::listUserTasks, guards,
              [&service](const ApiCall &call) { return userTasks(service, call); });
    table.add(u"GET"_s, Api::listWithdraws, guards,
              [&service](const ApiCall &call) { return userOrders(service, call); });
    table.add(u"GET"_s, Api::usersNewReferers, guards,
              [&service](const ApiCall &call) { return userInvitees(service, call); });
}

} // namespace Sandbox
