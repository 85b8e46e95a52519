/*
 * Makes the task king board by filling the shared board screen's Descriptor: rules and prizes
 * text, income caption and frames, the day-user-tasks endpoint, and task count as the fourth
 * column. The rank is looked up with the user id read when the screen is made.
 */
#include "earn/KorMissionKingViewController.h"

#include "platform/ScreenFactory.h"
#include "protocol/ApiNames.h"

using namespace Qt::StringLiterals;

LUMENO_REGISTER_SCREEN(KorMissionKingViewController)

KorMissionKingViewController::KorMissionKingViewController(QObject *parent)
    : KorKingBoardViewController(
        {
            .title = u"任务王奖励"_s,
            .rules =
                u"活动规则:在活动期间，每天24点之前选取当天做任务(下载安装应用)获得最多Lumbi的30位用户,给予刮奖次数奖励(系统自动发放)"_s,
            .prizes =
                u"第一名:奖励30次。第二名:奖励30次。第三名:奖励25次。第四名:奖励25次。第五名:奖励15次。第6-10名:奖励10次。第11-30名:奖励5次。"_s,
            .figureCaption = u"今天我的Lumbi收入:"_s,
            .figureCaptionFrame = QRectF(5, 145, 120, 20),
            .incomeFrame = QRectF(125, 145, 80, 20),
            .boardCaption = u"今日Lumbi排行榜(5分钟刷新)"_s,
            .thirdColumn = u"赚取Lumbi"_s,
            .fourthColumn = u"任务数"_s,
            .endpoint = Api::publicDayUserTasks,
            .fourthField = BoardField::taskCount,
            .idAtEachAppearance = false,
        },
        parent)
{
}
