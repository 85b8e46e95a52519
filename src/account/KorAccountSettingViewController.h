#pragma once

#include "ui/UiViewTop.h"
#include "ui/widgets/KorTopSlideViewController.h"

#include <QPointer>

class KorAlterInfoViewController;
class KorAlterPasswordViewController;

// Account settings: the profile page and the password page under a two-label strip. Both
// pages are built with the container, so the profile reads the record as it is then.
class KorAccountSettingViewController : public KorTopSlideViewController, public BackActionTarget
{
    Q_OBJECT
public:
    explicit KorAccountSettingViewController(QObject *parent = nullptr);
    ~KorAccountSettingViewController() override;

    void backAction() override;
    void skipToRootView();

    KorAlterInfoViewController *infoPage() const { return m_infoPage; }
    KorAlterPasswordViewController *passwordPage() const { return m_passwordPage; }

protected:
    void loadView() override;

private:
    QPointer<KorAlterInfoViewController> m_infoPage;
    QPointer<KorAlterPasswordViewController> m_passwordPage;
};
