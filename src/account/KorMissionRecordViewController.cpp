/*
 * Defines the task-record page entirely through RecordGridViewController's settings: the
 * user-tasks endpoint, page index 1 with its notification, a load on first appearance, and three
 * columns bound to TaskRecord fields.
 */
#include "account/KorMissionRecordViewController.h"

#include "platform/ScreenFactory.h"
#include "protocol/ApiNames.h"
#include "store/TaskRecord.h"

using namespace Qt::StringLiterals;

// Registered so pageScreens() can create it by name.
LUMENO_REGISTER_SCREEN(KorMissionRecordViewController)

KorMissionRecordViewController::KorMissionRecordViewController(QObject *parent)
    : RecordGridViewController(
        {.endpoint = Api::listUserTasks,
         .pageNotification = kPageNotification,
         .pageIndex = 1,
         .firstLoad = FirstLoad::WillAppear,
         .clearOnWillAppear = false,
         .willAppearLogLine = u"pass missionRecord"_s,
         .currentDeviceIdAsImei = false,
         .columns = {recordColumn(u"任务名称"_s, {u"taskNameLabel"_s, 0, 140}, &TaskRecord::taskName),
                     recordColumn(u"完成时间"_s, {u"createdAtLabel"_s, 140, 90}, &TaskRecord::createdAt),
                     recordColumn(u"赚取Lumbi"_s, {u"rewardPointLabel"_s, 230, 90}, &TaskRecord::rewardPoint)}},
        parent)
{
}
