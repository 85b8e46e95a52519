#pragma once

#include <QJsonArray>
#include <QJsonValue>
#include <QString>
#include <QStringList>

// The exchange's built-in tables. Look-ups take a text or a reply value: a number is looked up
// by its decimal text, and a missing value gives the default.
class KorConfigDictUtil
{
public:
    static qint32 getExchangePointValue(const QJsonValue &itemName); // 0 when unknown
    static QString getExchangeIDValue(const QJsonValue &itemName);
    static QString getCallFeeCardValue(const QJsonValue &cardName); // the phone-credit item name
    static QString getAplipayValue(const QJsonValue &itemName);
    static QString getCaiFuTongValue(const QJsonValue &itemName);
    static QString getAppleProductValue(const QJsonValue &itemName);
    static QString getExchangeRecordStateValue(const QJsonValue &status);
    static QString getRealLevelByButtonTagValue(const QJsonValue &tag);
    // Points in units of 10,000 with one decimal ("%.1f"); exactly "0" stays "0".
    static QString getWanFromGe(const QJsonValue &points);

    // Readers of Documents/dictionary.json: an object whose values are lists of objects. No file,
    // or no object in it, reads as an undefined value.
    static QJsonValue getDictionary(const QString &key);
    static QStringList getKeyArray(const QString &key);
    static QJsonArray getValueArray(const QString &key);
    static QString getValueWithKey(const QString &key, const QString &name);
    static QString getValueWithIndex(const QString &key, qsizetype index);
};
