#pragma once

#include "games/WebGameScreen.h"

// Rock-paper-scissors, for the record in memory; a visitor plays without a sign-on string.
class KorCaiQuanViewController : public WebGameScreen
{
    Q_OBJECT
public:
    explicit KorCaiQuanViewController(QObject *parent = nullptr);

    void skipToRootView();

protected:
    QUrl pageUrl() override;
};
