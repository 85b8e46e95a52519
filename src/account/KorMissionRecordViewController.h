#pragma once

#include "ui/widgets/RecordGridViewController.h"

// Page 1 of the records container, "任务记录": the tasks the user completed, when, and the
// points each earned.
class KorMissionRecordViewController : public RecordGridViewController
{
    Q_OBJECT
public:
    static inline const QString kPageNotification = QStringLiteral("2002");

    explicit KorMissionRecordViewController(QObject *parent = nullptr);

    const QJsonArray &missionListArr() const { return listArr(); }
};
