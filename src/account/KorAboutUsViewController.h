#pragma once

#include "platform/ViewController.h"
#include "ui/UiViewTop.h"

// What the application is, its version, its web site and how to reach the service. Pushed by
// the "more" menu behind a page flip; going back flips again.
class KorAboutUsViewController : public ViewController, public BackActionTarget
{
    Q_OBJECT
public:
    explicit KorAboutUsViewController(QObject *parent = nullptr);

    void backAction() override;

protected:
    void loadView() override;
};
