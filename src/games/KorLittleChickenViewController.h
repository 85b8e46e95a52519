#pragma once

#include "games/WebGameScreen.h"

// The chat bot page: it reports no points.
class KorLittleChickenViewController : public WebGameScreen
{
    Q_OBJECT
public:
    explicit KorLittleChickenViewController(QObject *parent = nullptr);

    void skipToRootView();

protected:
    QUrl pageUrl() override;
};
