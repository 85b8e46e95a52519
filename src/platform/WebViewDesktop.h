#pragma once

#include "platform/WebEngineModule.h"
#include "platform/WebView.h"

#include <memory>

// The desktop web view: QtWebEngine, from its module, with every navigation of a page decided
// by WebView. Without the module it shows an empty page and loads nothing.
class DesktopWebView : public WebView, private WebEngineModule::Host
{
    Q_OBJECT
public:
    explicit DesktopWebView(QWidget *parent = nullptr);
    ~DesktopWebView() override;

    bool canGoBack() const override;
    void goBack() override;
    QUrl url() const override;
    QString title() const override;
    QList<QUrl> history() const override;
    void setPageBackground(const QColor &colour) override;

protected:
    void startLoad(const QUrl &url) override;

private:
    bool decide(const QUrl &url, int type, bool mainFrame) override;
    void loadFinished(bool ok) override { emit WebView::loadFinished(ok); }
    void titleChanged(const QString &title) override { emit WebView::titleChanged(title); }

    std::unique_ptr<WebEngineModule::Page> m_page;
};
