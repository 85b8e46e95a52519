#include "games/PointsBridge.h"

#include "platform/Log.h"
#include "store/AppConfig.h"
#include "store/RewardBooking.h"

#include <QJsonValue>
#include <QPointer>
#include <memory>

using namespace Qt::StringLiterals;

namespace PointsBridge {
namespace {
int defaultPort(const QString &scheme)
{
    if (scheme == "http"_L1)
        return 80;
    if (scheme == "https"_L1)
        return 443;
    return -1;
}

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    const QString scheme = a.scheme().toLower();
    return WebView::isLoadable(a) && WebView::isLoadable(b) && scheme == b.scheme().toLower()
           && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
           && a.port(defaultPort(scheme)) == b.port(defaultPort(scheme));
}
} // namespace

bool isBridgeAddress(const QUrl &url)
{
    // The engine lower-cases hosts.
    return url.scheme() == WebView::kBridgeScheme && url.host().compare(kBridgeHost, Qt::CaseInsensitive) == 0;
}

bool isOwnOrigin(const QUrl &url)
{
    const AppConfig &config = AppConfig::instance();
    for (const QString &root : {config.serverRoot, config.webSiteRoot()})
        if (sameOrigin(url, QUrl(root)))
            return true;
    return false;
}

bool book(const WebView::Navigation &navigation, const QUrl &currentPage, quint64 pageLoad, Booked &booked)
{
    if (!isBridgeAddress(navigation.url))
        return false;
    // The page shown must be ours, and so must the document that asked: a frame of another
    // origin can navigate the top page too.
    if (!navigation.mainFrame || navigation.type == WebView::NavigationType::Redirect || !isOwnOrigin(currentPage)
        || !isOwnOrigin(navigation.initiator)) {
        Log::write(u"points bridge: refused a booking from a page that is not ours"_s);
        return false;
    }
    if (booked.pageLoad != pageLoad) {
        booked.pageLoad = pageLoad;
        booked.addresses.clear();
    }
    // The host and its case are fixed: the value is what tells two addresses apart.
    const QString address = navigation.url.fragment(QUrl::FullyDecoded);
    if (booked.addresses.contains(address)) {
        Log::write(u"points bridge: this page has booked that address already"_s);
        return false;
    }
    booked.addresses.insert(address);
    // A missing or empty fragment books 0 and still writes the record.
    RewardBooking::bookRewardWithoutTask(QJsonValue(navigation.url.fragment(QUrl::FullyDecoded)));
    return true;
}

void attach(WebView *view)
{
    QPointer<WebView> guarded(view);
    auto booked = std::make_shared<Booked>();
    view->setNavigationHook([guarded, booked](const WebView::Navigation &navigation) {
        if (guarded)
            book(navigation, guarded->url(), guarded->pageLoad(), *booked);
        return true;
    });
}
} // namespace PointsBridge
