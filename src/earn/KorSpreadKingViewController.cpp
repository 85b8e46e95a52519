/*
 * Registers the spread king screen and fills the shared king board with its description: the
 * texts, the frames of the caption and income, the endpoint, the field shown in the fourth column
 * and the id flag. Loading and drawing the board are left to KorKingBoardViewController, which
 * receives this description.
 */
#include "earn/KorSpreadKingViewController.h"

#include "platform/ScreenFactory.h"
#include "protocol/ApiNames.h"

using namespace Qt::StringLiterals;

// Lets ScreenFactory create this screen from its class name.
LUMENO_REGISTER_SCREEN(KorSpreadKingViewController)

KorSpreadKingViewController::KorSpreadKingViewController(QObject *parent)
    : KorKingBoardViewController(
        {
            .title = u"推广王奖励"_s,
            .rules =
                u"活动规则:在活动期间，每天24点之前选取当天被邀请的人里兑换总人数增加最多的30位用户,给予刮奖次数奖励(系统自动发放)"_s,
            .prizes =
                u"第一名:奖励50次。第二名:奖励45次。第三名:奖励40次。第四名:奖励35次。第五名:奖励30次。第6-10名:奖励20次。第11-30名:奖励10次。"_s,
            .figureCaption = u"今日我的推广有效数:"_s,
            .figureCaptionFrame = QRectF(5, 145, 150, 20),
            .incomeFrame = QRectF(145, 145, 80, 20),
            .boardCaption = u"今日推广排行榜(5分钟刷新)"_s,
            .thirdColumn = u"总数"_s,
            .fourthColumn = u"有效数"_s,
            .endpoint = Api::publicDayUserSpread,
            .fourthField = BoardField::spreadCount,
            .idAtEachAppearance = true,
        },
        parent)
{
}
