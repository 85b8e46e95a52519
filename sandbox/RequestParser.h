#pragma once

#include "sandbox/RecordedRequest.h"

// Reading the parts of a request the way the service's servlet container reads them.
namespace Sandbox::RequestParser {

// Header lines of a request head (the request line is skipped), in order, values trimmed.
QList<RecordedRequest::Header> parseHead(const QByteArray &rawHead);
// A query string: split at '&' and '=', percent-decoded; '+' stays a plus sign.
QList<RecordedRequest::Pair> parseQuery(const QByteArray &query);
// A form body: as a query, but '+' stands for a space.
QList<RecordedRequest::Pair> parseForm(const QByteArray &body);
// The cookies of every Cookie header, in order.
QList<RecordedRequest::Pair> parseCookies(const QList<RecordedRequest::Header> &headers);
// Percent-decoded path, as UTF-8 text.
QString decode(const QByteArray &encoded);

} // namespace Sandbox::RequestParser
