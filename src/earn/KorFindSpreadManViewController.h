#pragma once

#include "platform/Button.h"
#include "platform/ViewController.h"
#include "platform/WebView.h"
#include "ui/UiViewTop.h"

#include <QPointer>

// The invitation page of the program's web site for the signed-in user, with a share button
// that offers the invitation texts to the social networks.
class KorFindSpreadManViewController : public ViewController, public BackActionTarget
{
    Q_OBJECT
public:
    explicit KorFindSpreadManViewController(QObject *parent = nullptr);

    // The share sheet with the invitation texts set per platform.
    void showShareList2();
    void backAction() override;

    WebView *webView() const { return m_webView; }
    Button *shareButton() const { return m_shareButton; }

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    QPointer<WebView> m_webView;
    QPointer<Button> m_shareButton;
};
