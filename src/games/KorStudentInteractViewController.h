#pragma once

#include "games/WebGameScreen.h"

// The student plaza, a discussion board: its back button walks back through the pages
// followed inside it before it closes the screen.
class KorStudentInteractViewController : public WebGameScreen
{
    Q_OBJECT
public:
    explicit KorStudentInteractViewController(QObject *parent = nullptr);

    void skipToRootView();
    void backAction() override;

protected:
    QUrl pageUrl() override;
};
