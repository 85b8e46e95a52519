#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// Request parameters in the order they were added (a hash map would reorder them).
class RequestParams
{
public:
    RequestParams() = default;
    RequestParams(std::initializer_list<QPair<QString, QString>> pairs)
        : m_pairs(pairs)
    {
    }

    // Replaces the value of an existing key in place, or appends.
    void set(const QString &key, const QString &value);
    bool isEmpty() const { return m_pairs.isEmpty(); }
    qsizetype size() const { return m_pairs.size(); }
    const QList<QPair<QString, QString>> &pairs() const { return m_pairs; }
    QString value(const QString &key) const;

    // key=value& for every pair, keys and values percent-encoded as components.
    QByteArray queryWithTrailingAmpersands() const;
    // key=value joined by &, encoded the same way (form body).
    QByteArray formBody() const;

private:
    QList<QPair<QString, QString>> m_pairs;
};
