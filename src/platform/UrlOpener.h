#pragma once

#include <QList>
#include <QUrl>
#include <functional>

// Opens an address outside the application. Only http and https addresses are ever handed on.
namespace UrlOpener {
bool open(const QUrl &url);
void setHandler(std::function<void(const QUrl &)> handler);
QList<QUrl> openedUrls(); // what was handed on in this run (tests)
} // namespace UrlOpener
