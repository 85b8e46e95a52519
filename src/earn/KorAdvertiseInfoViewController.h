#pragma once

#include "platform/ViewController.h"
#include "platform/WebView.h"
#include "ui/UiViewTop.h"

#include <QPointer>
#include <QString>

// The web page of one activity banner, presented over the tab shell. Its back button walks
// back through the pages followed inside it before it closes the screen.
class KorAdvertiseInfoViewController : public ViewController, public BackActionTarget
{
    Q_OBJECT
    Q_PROPERTY(QString webSiteStr READ webSiteStr WRITE setWebSiteStr)
public:
    explicit KorAdvertiseInfoViewController(QObject *parent = nullptr);

    QString webSiteStr() const { return m_webSiteStr; }
    void setWebSiteStr(const QString &address) { m_webSiteStr = address; }
    WebView *webView() const { return m_webView; }

    void backAction() override;

protected:
    void viewDidLoad() override;

private:
    QString m_webSiteStr;
    QPointer<WebView> m_webView;
};
