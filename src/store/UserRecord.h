#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

// The signed-in user's record read as the phone reads it. The server sends numbers, local
// rewrites leave texts ("1500", "5300.000000"), so every counter goes through its integer or
// floating value and every text field may be a number (12000 -> "12000"); null is missing.
// A snapshot: QJsonObject is shared, so make one where the record is read.
class UserRecord
{
public:
    UserRecord() = default;
    explicit UserRecord(QJsonObject record)
        : m_record(std::move(record))
    {
    }

    // The record held in KorBusinessContext::userDic.
    static UserRecord current();
    // "kUser.json" loaded into userDic first, for readers that must see the latest write.
    static UserRecord reloaded();

    const QJsonObject &json() const { return m_record; }
    bool isEmpty() const { return m_record.isEmpty(); }

    // Any field, for the few read only once.
    qint64 intValue(const QString &field) const;
    double doubleValue(const QString &field) const;
    std::optional<QString> text(const QString &field) const;

    // Texts: "" when missing or null.
    QString id() const;
    bool hasId() const; // present and not null, even if empty
    QString mobile() const;
    QString password() const; // the password's digest
    QString nickname() const;
    QString qq() const;
    QString alipay() const;
    QString referer() const;

    // No mobile number: missing, null or empty.
    bool isVisitor() const;
    // Both a mobile number and a password digest: enough to log in again.
    bool hasCredentials() const;
    // "referer" is "-1": nobody invited the user.
    bool hasNoReferer() const;

    // Counters: the integer value, 0 when missing or without leading digits.
    qint64 level() const;
    qint64 signCount() const;
    qint64 points() const; // "points_count", earned in total
    qint64 availablePoints() const;
    qint64 tasksCount() const;
    qint64 exchangedCount() const;
    qint64 exchangedPoints() const;
    qint64 refererCount() const;
    qint64 spreadCount() const;
    qint64 spreadValid() const;

    // Totals that screens compute with in double precision.
    double pointsAsDouble() const;
    double exchangedPointsAsDouble() const;

private:
    QJsonObject m_record;
};
