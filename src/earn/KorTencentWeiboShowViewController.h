#pragma once

#include "earn/KorWeiboShowPage.h"

// How to show one's income in a 腾讯微博 post for the activity centre's reward.
class KorTencentWeiboShowViewController : public KorWeiboShowPage
{
    Q_OBJECT
public:
    explicit KorTencentWeiboShowViewController(QObject *parent = nullptr);
};
