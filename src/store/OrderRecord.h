#pragma once

#include <QJsonObject>
#include <QString>

// An exchange order as the order lists give it. Every field reads as text: a number as its
// digits (12 -> "12"), "" when missing or null.
class OrderRecord
{
public:
    OrderRecord() = default;
    explicit OrderRecord(QJsonObject record)
        : m_record(std::move(record))
    {
    }

    const QJsonObject &json() const { return m_record; }

    QString id() const;
    QString nickname() const;     // who placed it, in the latest orders of all users
    QString withdrawType() const; // the reward's name
    QString createdAt() const;
    QString status() const; // the state code
    // The state's text; "" for a code the states do not list, so a bare code never shows.
    QString statusText() const;

private:
    QJsonObject m_record;
};
