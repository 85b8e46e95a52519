#pragma once

#include "platform/ViewController.h"
#include "platform/WebView.h"
#include "ui/UiViewTop.h"

#include <QPointer>

// The feedback form of the program's web site. Nothing opens it: the "more" menu's feedback
// row uses the feedback SDK.
class KorFKViewController : public ViewController, public BackActionTarget
{
    Q_OBJECT
public:
    explicit KorFKViewController(QObject *parent = nullptr);

    WebView *webView() const { return m_webView; }
    void backAction() override;

protected:
    void loadView() override;

private:
    QPointer<WebView> m_webView;
};
