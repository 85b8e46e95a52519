#pragma once

#include "platform/WebView.h"

#include <QSet>
#include <QUrl>

// How the game pages report points: a navigation of the page to gap://XXXClass.XXXmethod#n
// books n into the user record (available points as an integer, total points as a real; sums
// saturate). Only a document of our own origin (scheme, host and port of the server root or
// of the web site) may book, from the main frame and not through a redirect: a page of any
// other origin, framed in ours or not, books nothing. One address books at most once per page
// load, so a repeated navigation never books twice.
namespace PointsBridge {
inline const QString kBridgeHost = QStringLiteral("XXXClass.XXXmethod");

// What one view has booked since its page last loaded.
struct Booked {
    quint64 pageLoad = 0;
    QSet<QString> addresses;
};

// The bridge address itself (whoever asks).
bool isBridgeAddress(const QUrl &url);
// Whether an address (a page or an origin) is of our own origin: that of the server root or of
// the web site.
bool isOwnOrigin(const QUrl &url);
// Books the navigation when it is a bridge address the page may use and this page load has
// not booked it yet; true when it booked.
bool book(const WebView::Navigation &navigation, const QUrl &currentPage, quint64 pageLoad, Booked &booked);
// Makes the view's navigations go through the bridge; every navigation is let through (the
// view itself refuses the bridge scheme afterwards).
void attach(WebView *view);
} // namespace PointsBridge
