#include "games/PointsBridge.h"

#include "platform/Log.h"
#include "store/AppConfig.h"
#include "store/RewardBooking.h"

#include <QJsonValue>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace PointsBridge {
bool isBridgeAddress(const QUrl &url)
{
    // The engine lower-cases hosts.
    return url.scheme() == WebView::kBridgeScheme && url.host().compare(kBridgeHost, Qt::CaseInsensitive) == 0;
}

bool isOwnPage(const QUrl &page)
{
    if (!WebView::isLoadable(page))
        return false;
    const AppConfig &config = AppConfig::instance();
    for (const QString &root : {config.serverRoot, config.webSiteRoot()}) {
        const QString host = QUrl(root).host();
        if (!host.isEmpty() && page.host().compare(host, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool book(const WebView::Navigation &navigation, const QUrl &currentPage)
{
    if (!isBridgeAddress(navigation.url))
        return false;
    if (!navigation.mainFrame || navigation.type == WebView::NavigationType::Redirect || !isOwnPage(currentPage)) {
        Log::write(u"points bridge: refused a booking from a page that is not ours"_s);
        return false;
    }
    // A missing or empty fragment books 0 and still writes the record.
    RewardBooking::bookRewardWithoutTask(QJsonValue(navigation.url.fragment(QUrl::FullyDecoded)));
    return true;
}

void attach(WebView *view)
{
    QPointer<WebView> guarded(view);
    view->setNavigationHook([guarded](const WebView::Navigation &navigation) {
        if (guarded)
            book(navigation, guarded->url());
        return true;
    });
}
} // namespace PointsBridge
