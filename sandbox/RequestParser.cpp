/*
 * Turns the raw bytes of a request into header, parameter and cookie lists. parseQuery and
 * parseForm share parsePairs and differ only in what '+' means, and their names and values all
 * pass through decode as UTF-8.
 */
#include "sandbox/RequestParser.h"

namespace Sandbox::RequestParser {

namespace {

// Only the first '=' splits a part: "a=b=c" gives ("a", "b=c"), and "flag" with no '=' gives
// ("flag", "").
QList<RecordedRequest::Pair> parsePairs(const QByteArray &text, bool plusIsSpace)
{
    QList<RecordedRequest::Pair> pairs;
    const QList<QByteArray> parts = text.split('&');
    for (QByteArray part : parts) {
        if (part.isEmpty())
            continue;
        // This happens before decoding, so "%2B" still becomes a literal plus while a bare '+'
        // becomes a space.
        if (plusIsSpace)
            part.replace('+', ' ');
        const qsizetype eq = part.indexOf('=');
        const QByteArray name = eq < 0 ? part : part.left(eq);
        const QByteArray value = eq < 0 ? QByteArray() : part.mid(eq + 1);
        pairs.append({decode(name), decode(value)});
    }
    return pairs;
}

} // namespace

QList<RecordedRequest::Header> parseHead(const QByteArray &rawHead)
{
    QList<RecordedRequest::Header> headers;
    const QList<QByteArray> lines = rawHead.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).endsWith('\r') ? lines.at(i).chopped(1) : lines.at(i);
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    return headers;
}

QList<RecordedRequest::Pair> parseQuery(const QByteArray &query) { return parsePairs(query, false); }

QList<RecordedRequest::Pair> parseForm(const QByteArray &body) { return parsePairs(body, true); }

QList<RecordedRequest::Pair> parseCookies(const QList<RecordedRequest::Header> &headers)
{
    QList<RecordedRequest::Pair> cookies;
    for (const auto &h : headers) {
        if (h.first.compare("cookie", Qt::CaseInsensitive) != 0)
            continue;
        const QList<QByteArray> parts = h.second.split(';');
        for (const QByteArray &raw : parts) {
            const QByteArray part = raw.trimmed();
            if (part.isEmpty())
                continue;
            const qsizetype eq = part.indexOf('=');
            // Cookie values are trimmed but never percent-decoded, unlike query and form values.
            if (eq < 0)
                cookies.append({QString::fromUtf8(part), QString()});
            else
                cookies.append(
                    {QString::fromUtf8(part.left(eq).trimmed()), QString::fromUtf8(part.mid(eq + 1).trimmed())});
        }
    }
    return cookies;
}

QString decode(const QByteArray &encoded) { return QString::fromUtf8(QByteArray::fromPercentEncoding(encoded)); }

} // namespace Sandbox::RequestParser
