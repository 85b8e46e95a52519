#pragma once

#include "earn/KorKingBoardViewController.h"

// The spread king: most growth among the people one invited, today.
class KorSpreadKingViewController : public KorKingBoardViewController
{
    Q_OBJECT
public:
    explicit KorSpreadKingViewController(QObject *parent = nullptr);
};
