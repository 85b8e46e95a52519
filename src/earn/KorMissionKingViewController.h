#pragma once

#include "earn/KorKingBoardViewController.h"

// The task king: most points earned by tasks today.
class KorMissionKingViewController : public KorKingBoardViewController
{
    Q_OBJECT
public:
    explicit KorMissionKingViewController(QObject *parent = nullptr);
};
