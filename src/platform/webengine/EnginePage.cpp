// The desktop web engine module: QtWebEngine pages for WebView, loaded on first use.

#include "platform/WebEngineModule.h"
#include "platform/WebView.h"

#include <QPointer>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

namespace {

// The bridge scheme exists only to be seen by the navigation decision, which refuses it; a
// request that still gets here (a sub-resource, say) is denied.
class BridgeSchemeHandler : public QWebEngineUrlSchemeHandler
{
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob *job) override { job->fail(QWebEngineUrlRequestJob::RequestDenied); }
};

// Registered before the engine starts (the first profile), or its navigations never reach
// acceptNavigationRequest. "gap://Class.method#value" has a host, hence the host syntax.
QWebEngineProfile *profileWithBridge(const QString &bridgeScheme)
{
    static QWebEngineProfile *profile = nullptr;
    if (profile)
        return profile;
    const QByteArray name = bridgeScheme.toLatin1();
    QWebEngineUrlScheme scheme(name);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setDefaultPort(QWebEngineUrlScheme::PortUnspecified);
    QWebEngineUrlScheme::registerScheme(scheme);
    // Off the record: pages keep no cookies, caches or storage on disk.
    profile = QWebEngineProfile::defaultProfile();
    profile->installUrlSchemeHandler(name, new BridgeSchemeHandler(profile));
    return profile;
}

int navigationType(QWebEnginePage::NavigationType type)
{
    using T = WebView::NavigationType;
    switch (type) {
    case QWebEnginePage::NavigationTypeLinkClicked:
        return int(T::LinkClicked);
    case QWebEnginePage::NavigationTypeTyped:
        return int(T::Load);
    case QWebEnginePage::NavigationTypeFormSubmitted:
        return int(T::FormSubmitted);
    case QWebEnginePage::NavigationTypeBackForward:
        return int(T::BackForward);
    case QWebEnginePage::NavigationTypeReload:
        return int(T::Reload);
    case QWebEnginePage::NavigationTypeRedirect:
        return int(T::Redirect);
    case QWebEnginePage::NavigationTypeOther:
        break;
    }
    return int(T::Other);
}

class GuardedPage : public QWebEnginePage
{
public:
    GuardedPage(WebEngineModule::Host *host, const WebEngineModule::PageSetup &setup, QWebEngineProfile *profile,
                QObject *parent)
        : QWebEnginePage(profile, parent)
        , m_host(host)
    {
        QWebEngineSettings *s = settings();
        // The engine's own defaults are a serif Latin face with whatever fontconfig picks for Han.
        for (const auto font :
             {QWebEngineSettings::StandardFont, QWebEngineSettings::SansSerifFont, QWebEngineSettings::SerifFont,
              QWebEngineSettings::CursiveFont, QWebEngineSettings::FantasyFont})
            s->setFontFamily(font, setup.fontFamily);
        s->setFontFamily(QWebEngineSettings::FixedFont, setup.fixedFontFamily);
        // Unknown schemes would go to the desktop's opener.
        s->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
        s->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
        s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        s->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
        s->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
        s->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
        s->setAttribute(QWebEngineSettings::AllowRunningInsecureContent, false);
        s->setAttribute(QWebEngineSettings::AllowGeolocationOnInsecureOrigins, false);
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        return m_host->decide(url, navigationType(type), isMainFrame);
    }
    // Pages open no windows of their own.
    QWebEnginePage *createWindow(WebWindowType) override { return nullptr; }

private:
    WebEngineModule::Host *m_host;
};

class EnginePage : public WebEngineModule::Page
{
public:
    EnginePage(WebEngineModule::Host *host, QWidget *parent, const WebEngineModule::PageSetup &setup)
        : m_view(new QWebEngineView(parent))
    {
        m_view->setContextMenuPolicy(Qt::NoContextMenu);
        m_page = new GuardedPage(host, setup, profileWithBridge(setup.bridgeScheme), m_view);
        m_view->setPage(m_page);
        QObject::connect(m_page, &QWebEnginePage::loadFinished, m_view, [host](bool ok) { host->loadFinished(ok); });
        QObject::connect(m_page, &QWebEnginePage::titleChanged, m_view,
                         [host](const QString &title) { host->titleChanged(title); });
    }

    QWidget *widget() override { return m_view; }
    void load(const QUrl &url) override
    {
        if (m_page)
            m_page->load(url);
    }
    bool canGoBack() const override { return m_page && m_page->history()->canGoBack(); }
    void goBack() override
    {
        if (m_page)
            m_page->history()->back();
    }
    QUrl url() const override { return m_page ? m_page->url() : QUrl(); }
    QString title() const override { return m_page ? m_page->title() : QString(); }
    QList<QUrl> history() const override
    {
        QList<QUrl> urls;
        if (!m_page)
            return urls;
        QWebEngineHistory *h = m_page->history();
        const QList<QWebEngineHistoryItem> back = h->backItems(h->count());
        for (const QWebEngineHistoryItem &item : back)
            urls.append(item.url());
        if (h->currentItem().isValid())
            urls.append(h->currentItem().url());
        return urls;
    }
    void setBackground(const QColor &colour) override
    {
        if (m_page)
            m_page->setBackgroundColor(colour);
    }

private:
    QPointer<QWebEngineView> m_view;
    QPointer<GuardedPage> m_page;
};

} // namespace

extern "C" Q_DECL_EXPORT WebEngineModule::Page *lumenoCreateWebPage(WebEngineModule::Host *host, QWidget *parent,
                                                                    const WebEngineModule::PageSetup &setup)
{
    return new EnginePage(host, parent, setup);
}
