#pragma once

#include "platform/WebView.h"

#include <QUrl>

// How the game pages report points: a navigation of the page to gap://XXXClass.XXXmethod#n
// books n into the user record (available points as an integer, total points as a real; sums
// saturate). Only the main frame of a page on the program's own server or web site may book:
// the address from any other page, from a frame or from a redirect books nothing.
namespace PointsBridge {
inline const QString kBridgeHost = QStringLiteral("XXXClass.XXXmethod");

// The bridge address itself (whoever asks).
bool isBridgeAddress(const QUrl &url);
// Whether a page at this address is one of ours: the host of the server root or of the web site.
bool isOwnPage(const QUrl &page);
// Books the navigation when it is a bridge address the page may use; true when it booked.
bool book(const WebView::Navigation &navigation, const QUrl &currentPage);
// Makes the view's navigations go through the bridge; every navigation is let through (the
// view itself refuses the bridge scheme afterwards).
void attach(WebView *view);
} // namespace PointsBridge
