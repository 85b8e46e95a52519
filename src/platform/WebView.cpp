#include "platform/WebView.h"

#include "platform/GlSurfaceModule.h"
#include "platform/Log.h"
#include "platform/Module.h"
#include "platform/Singletons.h"
#include "platform/WebViewDesktop.h"

#include <QGuiApplication>
#include <QOpenGLContext>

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

void WebView::prepareWindow(QWidget *window)
{
    // Without a shared OpenGL context, or offscreen, the engine draws without OpenGL and the
    // window keeps its raster surface (the offscreen platform cannot show an OpenGL one).
    const QOpenGLContext *shared = QOpenGLContext::globalShareContext();
    if (!shared || !shared->isValid() || QGuiApplication::platformName() == "offscreen"_L1)
        return;
    // A child drawn through a texture, there from the first show, makes Qt create the window
    // with the surface the engine's view needs; hidden, it draws nothing.
    static const auto create = reinterpret_cast<GlSurfaceModule::Create>(
        Module::entry({GlSurfaceModule::kFileName, QStringLiteral(LUMENO_GLSURFACE_MODULE), GlSurfaceModule::kEntry,
                       u"web view: cannot load the OpenGL surface"_s,
                       u"web view: no OpenGL surface, the window may be made again for the first page"_s}));
    if (create)
        create(window);
}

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
