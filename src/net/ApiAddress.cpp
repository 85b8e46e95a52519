/*
 * Joins the configured API base with the percent-encoded endpoint, its slashes kept, and appends
 * the query as it is.
 */
#include "net/ApiAddress.h"

#include "store/AppConfig.h"

namespace ApiAddress {
QUrl url(const QString &endpoint, const std::optional<QByteArray> &query)
{
    QByteArray target = AppConfig::instance().apiBase().toUtf8() + QUrl::toPercentEncoding(endpoint, "/");
    if (query)
        target += '?' + *query;
    return QUrl::fromEncoded(target, QUrl::StrictMode);
}
} // namespace ApiAddress
