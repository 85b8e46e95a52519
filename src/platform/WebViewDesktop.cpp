/*
 * Shows a page made by the separately loaded web engine module and forwards WebView's calls to it.
 * Without the module every call does nothing or returns an empty value. The page calls back
 * through the Host methods: decide for each navigation, mainFrameRequested to count documents, and
 * the load and title events, which are re-emitted as WebView signals.
 */
#include "platform/WebViewDesktop.h"

#include "platform/Font.h"
#include "platform/Log.h"
#include "platform/Module.h"

#include <QVBoxLayout>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
WebEngineModule::CreatePage loadModule()
{
    return reinterpret_cast<WebEngineModule::CreatePage>(
        Module::entry({WebEngineModule::kFileName, QStringLiteral(LUMENO_WEBENGINE_MODULE), WebEngineModule::kEntry,
                       u"web view: cannot load the web engine"_s, u"web view: no web engine, pages stay empty"_s}));
}

WebEngineModule::CreatePage createPage()
{
    // This function-local static means the module is loaded and its entry looked up once, on the
    // first view. A failed load stays null for the rest of the process.
    static const WebEngineModule::CreatePage entry = loadModule();
    return entry;
}
} // namespace

bool DesktopWebView::allowEngineAsRoot(bool runningAsRoot)
{
    static constexpr char kFlags[] = "QTWEBENGINE_CHROMIUM_FLAGS";
    static constexpr char kDisabled[] = "QTWEBENGINE_DISABLE_SANDBOX";
    static constexpr char kNoSandbox[] = "--no-sandbox";
    if (!runningAsRoot)
        return false;
    QByteArray flags = qgetenv(kFlags);
    const QByteArray disabled = qgetenv(kDisabled);
    // Example: flags "--foo --no-sandbox" split on spaces already hold the switch, and
    // QTWEBENGINE_DISABLE_SANDBOX=1 also counts as off. In either case nothing changes and false
    // is returned.
    if (flags.split(' ').contains(kNoSandbox) || (!disabled.isEmpty() && disabled != "0"))
        return false; // off already
    flags = flags.trimmed();
    // Appends with a single space between: empty flags become "--no-sandbox", and " --foo "
    // becomes "--foo --no-sandbox".
    flags += flags.isEmpty() ? QByteArray(kNoSandbox) : ' ' + QByteArray(kNoSandbox);
    qputenv(kFlags, flags);
    Log::write(u"web view: running as root, the web engine runs without its sandbox"_s);
    return true;
}

bool DesktopWebView::runningAsRoot() { return ::geteuid() == 0; }

DesktopWebView::DesktopWebView(QWidget *parent)
    : WebView(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (const WebEngineModule::CreatePage create = createPage()) {
        // This view is both the page's Host and its widget parent, and the setup passes the bridge
        // scheme and the application's fonts.
        m_page.reset(create(this, this, {kBridgeScheme, Font::systemFamily(), Font::fixedFamily()}));
        m_page->widget()->setObjectName(u"engineView"_s);
        layout->addWidget(m_page->widget());
    }
}

DesktopWebView::~DesktopWebView()
{
    // The engine's view goes first, while its host still answers.
    if (m_page)
        delete m_page->widget();
}

bool DesktopWebView::decide(const QUrl &url, int type, bool mainFrame, const QUrl &initiator)
{
    // The engine's int is cast back to NavigationType, so both sides must share the enum's order.
    const auto kind = static_cast<NavigationType>(type);
    // Typed navigations come only from load(), which has asked already.
    if (kind == NavigationType::Load)
        return isLoadable(url);
    return allowNavigation({url, kind, mainFrame, initiator});
}

void DesktopWebView::startLoad(const QUrl &url)
{
    if (m_page)
        m_page->load(url);
}

bool DesktopWebView::canGoBack() const { return m_page && m_page->canGoBack(); }

void DesktopWebView::goBack()
{
    if (m_page)
        m_page->goBack();
}

QUrl DesktopWebView::url() const { return m_page ? m_page->url() : QUrl(); }
QString DesktopWebView::title() const { return m_page ? m_page->title() : QString(); }
QList<QUrl> DesktopWebView::history() const { return m_page ? m_page->history() : QList<QUrl>(); }

void DesktopWebView::setPageBackground(const QColor &colour)
{
    if (m_page)
        m_page->setBackground(colour);
}

void DesktopWebView::setCookies(const QUrl &scope, const Cookies &cookies)
{
    if (m_page)
        m_page->setCookies(scope, cookies);
}
