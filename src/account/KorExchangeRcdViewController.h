#pragma once

#include "ui/widgets/RecordGridViewController.h"

// Page 2 of the records container, "兑换记录": the user's exchange orders, when each was
// placed and the state it is in.
class KorExchangeRcdViewController : public RecordGridViewController
{
    Q_OBJECT
public:
    static inline const QString kPageNotification = QStringLiteral("2003");

    explicit KorExchangeRcdViewController(QObject *parent = nullptr);

    const QJsonArray &exchageListArr() const { return listArr(); }
};
