#pragma once

#include "ui/UiViewTop.h"
#include "ui/widgets/KorTopSlideViewController.h"

// The rankings: four boards side by side under a tab strip (loyalty, rich men, elite of the
// week, masters of the week), each a page in a navigation controller of its own.
class KorRankMainViewController : public KorTopSlideViewController, public BackActionTarget
{
    Q_OBJECT
public:
    explicit KorRankMainViewController(QObject *parent = nullptr);

    void backAction() override;
    // The back-to-root notification: back to the root, at once.
    void skipToRootView();

protected:
    void loadView() override;
};
