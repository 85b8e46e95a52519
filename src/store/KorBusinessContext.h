#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

// The process-wide state that screens share: the signed-in user's record, the values one
// screen hands to the next, and the time of the last no-network alert.
class NavigationController;

class KorBusinessContext
{
public:
    static KorBusinessContext &sharedInstance();

    QJsonObject userDic;
    QVariantMap sendDictionaryData;
    qint64 currentTime = 0;
    QJsonArray homePageExchangeListArr;
    QVariantList sendArrayData;
    QString sendStringData;
    QPointer<NavigationController> rootViewController;

    // The record's "id", or the stored "userId" when the record has none.
    QString getUserId() const;

    // Loads "kUser.json" into userDic (empty when missing or unparsable) and returns it.
    QJsonObject &loadUserDic();
    // Writes userDic whole to "kUser.json".
    bool saveUserDic() const;

    static QString userFilePath();
    static QJsonObject readUserRecord();
    // Hands the record to the disk writer (SecureFile::writeLater): read back at once, on disk
    // before any request that follows. True; a write that fails is logged there.
    static bool writeUserRecord(const QJsonObject &record);
    // A record the server sent (a sign-in, a re-login, a refresh) in place of the stored one.
    // Such replacements are counted across runs: work begun before one can tell that the
    // record has since caught up with whatever the server did.
    static bool writeServerRecord(const QJsonObject &record);
    static qint64 serverRecordCount();

private:
    KorBusinessContext() = default;
};
