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

    // Chromium will not start as root with its sandbox on, and it starts with the first page,
    // long after the launch. Called at the launch: as root, turns the engine's sandbox off
    // (one log line); true when it did. Leaves the switches alone otherwise.
    static bool allowEngineAsRoot(bool runningAsRoot);
    static bool runningAsRoot();

    bool canGoBack() const override;
    void goBack() override;
    QUrl url() const override;
    QString title() const override;
    QList<QUrl> history() const override;
    void setPageBackground(const QColor &colour) override;
    void setCookies(const QUrl &scope, const Cookies &cookies) override;

protected:
    void startLoad(const QUrl &url) override;

private:
    bool decide(const QUrl &url, int type, bool mainFrame, const QUrl &initiator) override;
    void mainFrameRequested() override { beginPageLoad(); }
    void loadFinished(bool ok) override { emit WebView::loadFinished(ok); }
    void titleChanged(const QString &title) override { emit WebView::titleChanged(title); }

    std::unique_ptr<WebEngineModule::Page> m_page;
};
