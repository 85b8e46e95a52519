// The desktop web engine module: QtWebEngine pages for WebView, loaded on first use.

#include "platform/WebEngineModule.h"
#include "platform/WebView.h"

#include <QNetworkCookie>
#include <QPointer>
#include <QWebEngineCookieStore>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

namespace {

// Every request of the bridge scheme ends here, after its navigation was decided: aborted,
// it leaves the page as it was (a denial would show an error page in its place).
class BridgeSchemeHandler : public QWebEngineUrlSchemeHandler
{
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob *job) override { job->fail(QWebEngineUrlRequestJob::RequestAborted); }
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

// A navigation of the bridge scheme is decided only once its request starts: there the
// engine names the origin of the document that started it (a frame of another origin can
// navigate the top page), which the navigation decision is not told.
class GuardedPage;
class RequestWatch : public QWebEngineUrlRequestInterceptor
{
public:
    RequestWatch(GuardedPage *page);
    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

private:
    GuardedPage *m_page;
};

class GuardedPage : public QWebEnginePage
{
public:
    GuardedPage(WebEngineModule::Host *host, const WebEngineModule::PageSetup &setup, QWebEngineProfile *profile,
                QObject *parent)
        : QWebEnginePage(profile, parent)
        , m_host(host)
        , m_bridgeScheme(setup.bridgeScheme)
    {
        setUrlRequestInterceptor(new RequestWatch(this));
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

    ~GuardedPage() override { setUrlRequestInterceptor(nullptr); }

    void requested(QWebEngineUrlRequestInfo &info)
    {
        const QUrl url = info.requestUrl();
        const auto resource = info.resourceType();
        if (url.scheme() != m_bridgeScheme) {
            if (resource == QWebEngineUrlRequestInfo::ResourceTypeMainFrame)
                m_host->mainFrameRequested();
            return;
        }
        // Only the navigations let through below are asked about; anything else of the scheme
        // (a sub-resource) the scheme handler aborts unasked.
        const bool mainFrame = resource == QWebEngineUrlRequestInfo::ResourceTypeMainFrame;
        for (qsizetype i = 0; i < m_pending.size(); ++i) {
            const Pending pending = m_pending.at(i);
            if (pending.url != url || pending.mainFrame != mainFrame)
                continue;
            m_pending.remove(i);
            m_host->decide(url, pending.type, mainFrame, info.initiator());
            return;
        }
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        // A redirect to the bridge is decided here: its request would name the document that
        // started the first navigation, not the server that redirected.
        if (url.scheme() == m_bridgeScheme && type != NavigationTypeRedirect) {
            if (m_pending.size() >= kMaxPending)
                m_pending.removeFirst();
            m_pending.append({url, navigationType(type), isMainFrame});
            return true;
        }
        return m_host->decide(url, navigationType(type), isMainFrame, QUrl());
    }
    // Pages open no windows of their own.
    QWebEnginePage *createWindow(WebWindowType) override { return nullptr; }

private:
    struct Pending {
        QUrl url;
        int type;
        bool mainFrame;
    };
    // Navigations whose request never starts (one cancelled by the next) leave theirs behind.
    static constexpr qsizetype kMaxPending = 16;

    WebEngineModule::Host *m_host;
    QString m_bridgeScheme;
    QList<Pending> m_pending;
};

RequestWatch::RequestWatch(GuardedPage *page)
    : QWebEngineUrlRequestInterceptor(page)
    , m_page(page)
{
}

// Called on the main thread (page interceptors are, since Qt 6).
void RequestWatch::interceptRequest(QWebEngineUrlRequestInfo &info) { m_page->requested(info); }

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
    void setCookies(const QUrl &scope, const QList<QPair<QByteArray, QByteArray>> &cookies) override
    {
        if (!m_page)
            return;
        QWebEngineCookieStore *store = m_page->profile()->cookieStore();
        for (const auto &[name, value] : cookies) {
            // Without a domain: for the scope's host alone.
            QNetworkCookie cookie(name, value);
            cookie.setPath(scope.path().isEmpty() ? QStringLiteral("/") : scope.path());
            cookie.setHttpOnly(true);
            cookie.setSecure(scope.scheme() == QLatin1String("https"));
            store->setCookie(cookie, scope);
        }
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
