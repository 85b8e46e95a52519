/*
 * Supplies the fixed list of offer walls and turns any list of them into the JSON array that the
 * task list replies with.
 */
#include "sandbox/WallTask.h"

#include "protocol/ApiNames.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace Sandbox {

QList<WallTask> WallTask::defaults()
{
    return {
        {u"211"_s, u"wall_211"_s, u"精品应用体验"_s, u"1"_s}, {u"212"_s, u"wall_212"_s, u"热门游戏试玩"_s, u"1"_s},
        {u"213"_s, u"wall_213"_s, u"新品应用推荐"_s, u"1"_s}, {u"215"_s, u"wall_215"_s, u"高额任务专区"_s, u"1"_s},
        {u"219"_s, u"wall_219"_s, u"每日必做任务"_s, u"1"_s}, {u"226"_s, u"wall_226"_s, u"积分快速赚"_s, u"1"_s},
        {u"228"_s, u"wall_228"_s, u"签到类任务"_s, u"1"_s},   {u"230"_s, u"wall_230"_s, u"限时体验任务"_s, u"1"_s},
    };
}

// Each task becomes one object of id, state, title and key, in the list's order; an empty list
// gives an empty array.
QJsonArray WallTask::toJson(const QList<WallTask> &tasks)
{
    QJsonArray a;
    for (const WallTask &t : tasks)
        a.append(QJsonObject{
            {TaskField::id, t.id}, {TaskField::state, t.state}, {TaskField::title, t.title}, {TaskField::key, t.key}});
    return a;
}

} // namespace Sandbox
