#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// A row of a user board or of one of today's contests. Every field reads as text: a number
// as its digits (12000 -> "12000"), "" when missing or null.
class BoardRecord
{
public:
    BoardRecord() = default;
    explicit BoardRecord(QJsonObject record)
        : m_record(std::move(record))
    {
    }
    // A row of a reply's list; anything but an object is an empty row.
    explicit BoardRecord(const QJsonValue &row)
        : m_record(row.toObject())
    {
    }

    const QJsonObject &json() const { return m_record; }

    // Any field: the figure a user board ranks by.
    QString text(const QString &field) const;

    QString nickname() const;
    // The row is this user's: its id is present, not null, and equal.
    bool isOf(const QString &userId) const;

    // Today's contests
    QString place() const;
    QString point() const;

private:
    QJsonObject m_record;
};
