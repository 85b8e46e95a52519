#include "account/KorMissionRecordViewController.h"

#include "platform/ScreenFactory.h"
#include "protocol/ApiNames.h"

using namespace Qt::StringLiterals;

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
         .columns = {fieldColumn(u"任务名称"_s, {u"taskNameLabel"_s, 0, 140}, u"task_name"_s),
                     fieldColumn(u"完成时间"_s, {u"createdAtLabel"_s, 140, 90}, u"created_at"_s),
                     fieldColumn(u"赚取Lumbi"_s, {u"rewardPointLabel"_s, 230, 90}, u"reward_point"_s)}},
        parent)
{
}
