#pragma once

#include <QString>

// The record a finish report enciphers into its "data": one line of single-quoted pairs
// without escapes, {'imei':'..','imsi':'..','android_id':'','phone_model':'..','task_id':'..',
// 'reward_point':'..','time':'..'}, in this order. The client writes it, the sandbox reads it.
namespace FinishRecord {
inline const QString imei = QStringLiteral("imei");
inline const QString imsi = QStringLiteral("imsi");
inline const QString androidId = QStringLiteral("android_id"); // always empty
inline const QString phoneModel = QStringLiteral("phone_model");
inline const QString taskId = QStringLiteral("task_id"); // the wall id
inline const QString rewardPoint = QStringLiteral("reward_point");
inline const QString time = QStringLiteral("time"); // milliseconds since the epoch

struct Fields {
    QString imei;
    QString imsi;
    QString phoneModel;
    QString taskId;
    QString rewardPoint;
    QString time;
};

inline QString text(const Fields &f)
{
    const auto pair = [](const QString &name, const QString &value) -> QString {
        return u'\'' + name + QStringLiteral("':'") + value + u'\'';
    };
    return u'{' + pair(imei, f.imei) + u',' + pair(imsi, f.imsi) + u',' + pair(androidId, QString()) + u','
           + pair(phoneModel, f.phoneModel) + u',' + pair(taskId, f.taskId) + u',' + pair(rewardPoint, f.rewardPoint)
           + u',' + pair(time, f.time) + u'}';
}
} // namespace FinishRecord
