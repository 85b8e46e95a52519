#pragma once

#include "ui/widgets/RecordGridViewController.h"

#include <QJsonValue>

// Page 3 of the records container, "邀请记录": the users the signed-in user invited, when
// each registered, the reward for the invitation and the invitee's points.
class KorInviteRecordViewController : public RecordGridViewController
{
    Q_OBJECT
public:
    static inline const QString kPageNotification = QStringLiteral("2004");

    explicit KorInviteRecordViewController(QObject *parent = nullptr);

    const QJsonArray &inviteListArr() const { return listArr(); }

    // Points as the narrow columns show them: whole points below 10,000 ("9999"), else in
    // units of 10,000 with one decimal ("1.5万"); fractions of a point are cut off.
    static QString pointsText(const QJsonValue &points);
};
