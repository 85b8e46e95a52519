#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

class QWidget;

// The desktop web engine lives in a module of its own, loaded when the first web view is
// made: QtWebEngine alone would more than double the memory of every launch. The module and
// the platform meet only through these interfaces (virtual calls, no symbols either way).
namespace WebEngineModule {

// The web view's side, called by the engine.
class Host
{
public:
    virtual ~Host() = default;
    // Whether a navigation the page starts may go on; type is a WebView::NavigationType, and
    // initiator the origin of the document that started it when the engine names it.
    virtual bool decide(const QUrl &url, int type, bool mainFrame, const QUrl &initiator) = 0;
    // A request for a new document of the main frame starts.
    virtual void mainFrameRequested() = 0;
    virtual void loadFinished(bool ok) = 0;
    virtual void titleChanged(const QString &title) = 0;
};

// One engine page and its view widget (a child of the parent it was made with).
class Page
{
public:
    virtual ~Page() = default;
    virtual QWidget *widget() = 0;
    virtual void load(const QUrl &url) = 0;
    virtual bool canGoBack() const = 0;
    virtual void goBack() = 0;
    virtual QUrl url() const = 0;
    virtual QString title() const = 0;
    virtual QList<QUrl> history() const = 0;
    virtual void setBackground(const QColor &colour) = 0;
    // Pairs of name and value, for the scope's host and path (WebView::setCookies).
    virtual void setCookies(const QUrl &scope, const QList<QPair<QByteArray, QByteArray>> &cookies) = 0;
};

// What pages are made with.
struct PageSetup {
    QString bridgeScheme;
    // The faces a page draws in where it names none or a generic family: the application's
    // own, so that pages look like the screens around them.
    QString fontFamily;
    QString fixedFontFamily;
};

// The module's one entry: registers the bridge scheme on its first call (before any engine
// object exists), then makes a page for the host.
using CreatePage = Page *(*)(Host *host, QWidget *parent, const PageSetup &setup);
inline constexpr char kEntry[] = "lumenoCreateWebPage";
inline constexpr char kFileName[] = "liblumeno_webengine.so";

} // namespace WebEngineModule
