#include "platform/WebView.h"

#include "platform/Log.h"
#include "platform/Singletons.h"
#include "platform/WebViewDesktop.h"

using namespace Qt::StringLiterals;

namespace {
struct FactoryTag;
WebView::Factory &factory() { return Singletons::resettable<FactoryTag, WebView::Factory>(); }
} // namespace

WebView *WebView::create(QWidget *parent)
{
    if (const Factory &f = factory())
        return f(parent);
    return new DesktopWebView(parent);
}

void WebView::setFactory(Factory f) { factory() = std::move(f); }

bool WebView::isLoadable(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == "http"_L1 || scheme == "https"_L1) && !url.host().isEmpty();
}

WebView::WebView(QWidget *parent)
    : QWidget(parent)
{
}

bool WebView::load(const QUrl &url)
{
    if (!allowNavigation({url, NavigationType::Load, true, {}}))
        return false;
    startLoad(url);
    return true;
}

bool WebView::allowNavigation(const Navigation &navigation)
{
    const bool hookAllows = !m_hook || m_hook(navigation);
    if (hookAllows && isLoadable(navigation.url))
        return true;
    // The scheme only: addresses may carry user ids.
    Log::write(u"web view: refused a navigation of scheme \"%1\""_s.arg(navigation.url.scheme()));
    emit navigationRefused(navigation.url);
    return false;
}
