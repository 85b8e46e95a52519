#pragma once

#include "earn/KorWeiboShowPage.h"

// How to show one's income in a 新浪微博 post for the activity centre's reward.
class KorSinaWeiboShowViewController : public KorWeiboShowPage
{
    Q_OBJECT
public:
    explicit KorSinaWeiboShowViewController(QObject *parent = nullptr);
};
