/*
 * Keeps parameters as an ordered list of pairs and looks keys up by linear scan. Both wire forms
 * are built from the same percent-encoded pair.
 */
#include "net/RequestParams.h"

#include <QUrl>

namespace {
QByteArray pair(const QPair<QString, QString> &p)
{
    return QUrl::toPercentEncoding(p.first) + '=' + QUrl::toPercentEncoding(p.second);
}
} // namespace

// Only the first pair with the key is changed. Pairs given to the initializer-list constructor may
// repeat a key, and the later ones stay; value() also returns the first match.
void RequestParams::set(const QString &key, const QString &value)
{
    for (auto &p : m_pairs) {
        if (p.first == key) {
            p.second = value;
            return;
        }
    }
    m_pairs.append({key, value});
}

QString RequestParams::value(const QString &key) const
{
    for (const auto &p : m_pairs)
        if (p.first == key)
            return p.second;
    return {};
}

QByteArray RequestParams::queryWithTrailingAmpersands() const
{
    QByteArray out;
    // Each pair is followed by '&', so {a=1, b=2} gives "a=1&b=2&", and no pairs give an empty
    // array.
    for (const auto &p : m_pairs)
        out += pair(p) + '&';
    return out;
}

QByteArray RequestParams::formBody() const
{
    QByteArray out;
    for (const auto &p : m_pairs) {
        if (!out.isEmpty())
            out += '&';
        out += pair(p);
    }
    return out;
}
