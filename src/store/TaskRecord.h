#pragma once

#include <QJsonObject>
#include <QString>

// A task the user finished, as the user's task records give it. Every field reads as text: a
// number as its digits (300 -> "300"), "" when missing or null.
class TaskRecord
{
public:
    TaskRecord() = default;
    explicit TaskRecord(QJsonObject record)
        : m_record(std::move(record))
    {
    }

    const QJsonObject &json() const { return m_record; }

    QString taskName() const;
    QString createdAt() const;
    QString rewardPoint() const; // the points it earned

private:
    QJsonObject m_record;
};
