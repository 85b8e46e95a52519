#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

// Where an endpoint of the service lives: the server root, "/api/v1/", then the endpoint
// (percent-encoded, its "/" kept), and "?" with the query when there is one.
namespace ApiAddress {
QUrl url(const QString &endpoint, const std::optional<QByteArray> &query = std::nullopt);
} // namespace ApiAddress
