#pragma once

#include "ui/UiViewTop.h"
#include "ui/widgets/KorTopSlideViewController.h"

#include <QStringList>

// The personal account: four pages under a tab strip (my data, task records, exchange records,
// invitation records). The opener names the page to show in "indexFromMineHomePage"; the
// record pages load their lists when their page is selected (its notification) or, on the
// container's first showing, by reading the same key themselves.
class KorMineMainViewController : public KorTopSlideViewController, public BackActionTarget
{
    Q_OBJECT
public:
    static constexpr int kFirstPageTag = 2001;
    // The pages' screens in strip order, made by name.
    static const QStringList &pageScreens();

    explicit KorMineMainViewController(QObject *parent = nullptr);

    void backAction() override;
    // The back-to-root notification: forgets the page and pops this screen.
    void skipToRootView();

protected:
    void loadView() override;
    void viewWillAppear(bool animated) override;
};
