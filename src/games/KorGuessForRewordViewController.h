/*
 * Declares the quiz web page, which supplies its own address and returns to the root on notice.
 */
#pragma once

#include "games/WebGameScreen.h"

// The quiz page.
class KorGuessForRewordViewController : public WebGameScreen
{
    Q_OBJECT
public:
    explicit KorGuessForRewordViewController(QObject *parent = nullptr);

    void skipToRootView();

protected:
    QUrl pageUrl() override;
};
