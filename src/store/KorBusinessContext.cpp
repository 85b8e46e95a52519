/*
 * Keeps the one shared context alive until the Singletons reset hook drops it, and moves the user
 * record between userDic and the protected "kUser.json" document file. Loading replaces userDic
 * wholesale. Saves and server writes hand the whole record to the deferred writer, and a server
 * write first raises a persisted counter.
 */
#include "store/KorBusinessContext.h"

#include "platform/AppPaths.h"
#include "platform/SecureFile.h"
#include "platform/Singletons.h"
#include "store/DataUtil.h"
#include "store/UserRecord.h"

#include <QJsonDocument>
#include <memory>

using namespace Qt::StringLiterals;

KorBusinessContext &KorBusinessContext::sharedInstance()
{
    // Created on first use; the reset hook empties the pointer so that the next call builds a
    // fresh context.
    static std::unique_ptr<KorBusinessContext> c;
    if (!c) {
        c.reset(new KorBusinessContext);
        Singletons::onReset([] { c.reset(); });
    }
    return *c;
}

QString KorBusinessContext::getUserId() const
{
    const UserRecord user(userDic);
    if (user.hasId())
        return user.id();
    // With no stored value either, the id is the empty text.
    return DataUtil::readString(u"userId"_s).value_or(QString());
}

QJsonObject &KorBusinessContext::loadUserDic()
{
    userDic = readUserRecord();
    return userDic;
}

bool KorBusinessContext::saveUserDic() const { return writeUserRecord(userDic); }

QString KorBusinessContext::userFilePath() { return AppPaths::documentFile(u"kUser.json"_s); }

QJsonObject KorBusinessContext::readUserRecord()
{
    const auto bytes = SecureFile::read(userFilePath());
    return bytes ? QJsonDocument::fromJson(*bytes).object() : QJsonObject{};
}

bool KorBusinessContext::writeUserRecord(const QJsonObject &record)
{
    SecureFile::writeLater(userFilePath(), QJsonDocument(record).toJson(QJsonDocument::Compact));
    return true;
}

namespace {
const QString kServerRecordCount = QStringLiteral("server_record_count");
}

bool KorBusinessContext::writeServerRecord(const QJsonObject &record)
{
    // The count is raised before the record is handed to the writer.
    DataUtil::wrtiteInteger(serverRecordCount() + 1, kServerRecordCount);
    return writeUserRecord(record);
}

qint64 KorBusinessContext::serverRecordCount() { return DataUtil::readInteger(kServerRecordCount); }
