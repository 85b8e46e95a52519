#pragma once

#include <QColor>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QWidget>
#include <functional>

// A web page inside a screen. Pages load only http and https addresses: any other address,
// whether the application or a page asks for it, loads nothing, and none is ever handed to
// the desktop. Every navigation first goes to the navigation hook, which may refuse it;
// navigations of a page to the "gap" scheme reach it too, which is how a page speaks to the
// application (it is always refused afterwards), with the origin of the document that started
// them. Pages get no other way into the application.
//
// The desktop implementation shows QtWebEngine (which registers the "gap" scheme before its
// engine starts); tests install a recording fake.
class WebView : public QWidget
{
    Q_OBJECT
public:
    enum class NavigationType { Load, LinkClicked, FormSubmitted, BackForward, Reload, Redirect, Other };
    struct Navigation {
        QUrl url;
        NavigationType type = NavigationType::Other;
        bool mainFrame = true;
        // The origin of the document that started it (a frame can navigate the top page): given
        // for the bridge scheme's navigations, empty for the others and for load().
        QUrl initiator;
    };
    // True lets the navigation go on (the scheme rule still applies).
    using NavigationHook = std::function<bool(const Navigation &)>;
    using Factory = std::function<WebView *(QWidget *parent)>;

    static inline const QString kBridgeScheme = QStringLiteral("gap");

    static WebView *create(QWidget *parent = nullptr);
    // Tests install a factory of fakes; an empty one brings back the desktop view.
    static void setFactory(Factory factory);
    // http and https addresses with a host.
    static bool isLoadable(const QUrl &url);
    // The desktop engine draws its pages with OpenGL, and a window first shown without an
    // OpenGL surface gets a new native window when the first page joins it: it vanishes and
    // the desktop places it anew. Call before the window is first shown; it loads no engine.
    static void prepareWindow(QWidget *window);

    // Loads the address when the hook and the scheme rule let it; false (and nothing loaded,
    // the current page stays) otherwise.
    bool load(const QUrl &url);
    void setNavigationHook(NavigationHook hook) { m_hook = std::move(hook); }

    virtual bool canGoBack() const = 0;
    virtual void goBack() = 0;
    // The page shown (empty before the first load) and its title.
    virtual QUrl url() const = 0;
    virtual QString title() const = 0;
    // The pages behind the current one, oldest first, then the current one.
    virtual QList<QUrl> history() const = 0;
    // Transparent shows what lies beneath the page wherever the page draws no background.
    virtual void setPageBackground(const QColor &colour) = 0;
    // Cookies (name, value) that the page's requests carry to the scope's host, at and below its
    // path, until the process ends (pages keep none on disk); the page's scripts cannot read
    // them. Set before the load that needs them.
    using Cookies = QList<QPair<QByteArray, QByteArray>>;
    virtual void setCookies(const QUrl &scope, const Cookies &cookies) = 0;
    // Counts the documents the page has started to load: what a page asks for twice from
    // one document shows the same number.
    quint64 pageLoad() const { return m_pageLoads; }

signals:
    void loadFinished(bool ok);
    void titleChanged(const QString &title);
    void navigationRefused(const QUrl &url);

protected:
    explicit WebView(QWidget *parent);
    // The one decision over every navigation: the hook, then the scheme rule.
    bool allowNavigation(const Navigation &navigation);
    virtual void startLoad(const QUrl &url) = 0;
    // A new document starts to load in the page.
    void beginPageLoad() { ++m_pageLoads; }

private:
    NavigationHook m_hook;
    quint64 m_pageLoads = 0;
};
