#pragma once

#include "games/WebGameScreen.h"

// The scratch-card page. Leaving for the root does not close it.
class KorGuaGuaLeViewController : public WebGameScreen
{
    Q_OBJECT
public:
    explicit KorGuaGuaLeViewController(QObject *parent = nullptr);

    void skipToRootView();

protected:
    QUrl pageUrl() override;
};
