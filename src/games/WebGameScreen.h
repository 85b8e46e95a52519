#pragma once

#include "platform/ViewController.h"
#include "platform/WebView.h"
#include "store/UserRecord.h"
#include "ui/UiViewTop.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QUrl>

// One of the game pages of the program's own site, presented full screen over the tabs: a
// title bar and a web view that opens the page for the signed-in user. Pages that report
// points go through the points bridge.
class WebGameScreen : public ViewController, public BackActionTarget
{
    Q_OBJECT
public:
    WebView *webView() const { return m_webView; }
    // The sign-on string the page was opened with ("" when none).
    QString ssoStr() const { return m_ssoStr; }

    // Closes the screen.
    void backAction() override;

protected:
    struct Page {
        QString title;
        QColor background = Qt::transparent;
        bool pointsBridge = true;
    };
    WebGameScreen(Page page, QObject *parent);

    void viewDidLoad() override;
    // The page's address for the current user; computes the sign-on string where it needs one.
    virtual QUrl pageUrl() = 0;
    // The record reloaded from "kUser.json" and the sign-on string made from it.
    UserRecord reloadedWithSso();
    void setSsoStr(const QString &sso) { m_ssoStr = sso; }
    // Back to the root of the screen's navigation stack, at once.
    void popToRoot();

private:
    Page m_page;
    QString m_ssoStr;
    QPointer<WebView> m_webView;
};
