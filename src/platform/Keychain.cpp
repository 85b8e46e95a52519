/*
 * Keeps passwords as one JSON object of services, each mapping account names to password strings,
 * in a single file that is read whole on every call and written whole on every change.
 */
#include "platform/Keychain.h"

#include "platform/AppPaths.h"
#include "platform/SecureFile.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {
QJsonObject load()
{
    const auto bytes = SecureFile::read(Keychain::filePath());
    // A missing file, or one that is not a JSON object, reads as empty.
    return bytes ? QJsonDocument::fromJson(*bytes).object() : QJsonObject{};
}
} // namespace

namespace Keychain {
QString filePath() { return AppPaths::deviceDir() + u"/keychain.json"_s; }

bool set(const QString &service, const QString &account, const QString &password)
{
    QJsonObject all = load();
    QJsonObject items = all.value(service).toObject();
    if (items.value(account) == QJsonValue(password))
        return true; // unchanged: no need to rewrite the file
    items.insert(account, password);
    all.insert(service, items);
    // The whole object is rewritten, other services included.
    SecureFile::writeLater(filePath(), QJsonDocument(all).toJson(QJsonDocument::Compact));
    return true;
}

std::optional<QString> get(const QString &service, const QString &account)
{
    const QJsonValue v = load().value(service).toObject().value(account);
    // A missing entry or a non-string value gives nullopt.
    if (!v.isString())
        return std::nullopt;
    return v.toString();
}
} // namespace Keychain
