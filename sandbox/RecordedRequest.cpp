/*
 * Lookups over a recorded request's ordered lists: parameters and cookies match names
 * case-sensitively and give the first hit, headers match case-insensitively, and bytes() sizes the
 * whole record for the log's memory cap.
 */
#include "sandbox/RecordedRequest.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace Sandbox {

std::optional<QString> RecordedRequest::param(const QString &name) const
{
    for (const Pair &p : parameters)
        if (p.first == name)
            return p.second;
    return std::nullopt;
}

QStringList RecordedRequest::paramNames() const
{
    QStringList names;
    for (const Pair &p : parameters)
        names.append(p.first);
    return names;
}

// Each Cookie header's value is read as Latin-1, and the values are joined in received order with
// "; ".
QString RecordedRequest::cookieHeader() const
{
    QStringList values;
    for (const Header &h : headers)
        if (h.first.compare("cookie", Qt::CaseInsensitive) == 0)
            values.append(QString::fromLatin1(h.second));
    return values.join(u"; "_s);
}

std::optional<QString> RecordedRequest::cookie(const QString &name) const
{
    for (const Pair &c : cookieList)
        if (c.first == name)
            return c.second;
    return std::nullopt;
}

bool RecordedRequest::hasHeader(const QByteArray &name) const { return header(name).has_value(); }

std::optional<QByteArray> RecordedRequest::header(const QByteArray &name) const
{
    for (const Header &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return std::nullopt;
}

qsizetype RecordedRequest::bytes() const
{
    // Texts count two bytes per UTF-16 unit and byte arrays their own size: method "GET" and
    // endpoint "a/b" add 6 + 6 = 12. Container overhead is not counted.
    const auto text = [](const QString &s) { return 2 * s.size(); };
    qsizetype n = text(method) + rawTarget.size() + text(endpoint) + body.size() + text(sessionId) + text(sessionUser)
                  + text(remoteAddress);
    for (const Header &h : headers)
        n += h.first.size() + h.second.size();
    for (const QList<Pair> *pairs : {&parameters, &cookieList})
        for (const Pair &p : *pairs)
            n += text(p.first) + text(p.second);
    return n;
}

} // namespace Sandbox
