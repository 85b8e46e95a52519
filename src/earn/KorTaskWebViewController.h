#pragma once

#include "platform/ViewController.h"
#include "platform/WebView.h"
#include "ui/UiViewTop.h"

#include <QPointer>
#include <QString>

// The web page of one promotion of the earn market, pushed under the promotion's title.
class KorTaskWebViewController : public ViewController, public BackActionTarget
{
    Q_OBJECT
public:
    explicit KorTaskWebViewController(QObject *parent = nullptr);
    KorTaskWebViewController(const QString &url, const QString &title, QObject *parent = nullptr);

    // Keeps the address and the title; the page loads when the screen is built.
    void initUrl(const QString &url, const QString &title);
    QString webUrl() const { return m_webUrl; }
    WebView *webView() const { return m_webView; }

    void backAction() override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    QString m_webUrl;
    QString m_pageTitle;
    QPointer<QWidget> m_content;
    QPointer<WebView> m_webView;
};
