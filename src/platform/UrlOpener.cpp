/*
 * Passes on only valid http and https addresses, records each one it passes on, and sends it to
 * the handler from setHandler, or to the desktop when none is set.
 */
#include "platform/UrlOpener.h"

#include "platform/Log.h"
#include "platform/Singletons.h"

#include <QDesktopServices>

namespace {
std::function<void(const QUrl &)> &handler()
{
    static std::function<void(const QUrl &)> h;
    return h;
}
struct Opened;
QList<QUrl> &opened() { return Singletons::resettable<Opened, QList<QUrl>>(); }
} // namespace

namespace UrlOpener {
bool open(const QUrl &url)
{
    // Lower-cased first, so "HTTPS" counts as https.
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        Log::write(QStringLiteral("refused to open an address of scheme ") + scheme);
        return false;
    }
    opened().append(url);
    if (handler())
        handler()(url);
    else
        QDesktopServices::openUrl(url);
    return true;
}
void setHandler(std::function<void(const QUrl &)> h) { handler() = std::move(h); }
QList<QUrl> openedUrls() { return opened(); }
} // namespace UrlOpener
