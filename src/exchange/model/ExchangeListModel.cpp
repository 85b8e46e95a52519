/*
 * Fetches the public withdraw list with the common token and keeps the last array reply on disk as
 * compact JSON, so the tab can show it before the next reply comes. cachedList reads that file
 * back and also places it in the business context. Each reply passes through Reply::triage: one
 * that does not parse logs in again once, an error object is only logged, and only an array is
 * written to disk and emitted.
 */
#include "exchange/model/ExchangeListModel.h"

#include "net/HttpUtil.h"
#include "platform/AppPaths.h"
#include "platform/Log.h"
#include "platform/SecureFile.h"
#include "protocol/ApiNames.h"
#include "store/KorBusinessContext.h"
#include "store/KorConfigDeviceInfo.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;

// The re-login is plain, starts on an unparsable reply, has no follow-up and raises no alert when
// it fails.
ExchangeListModel::ExchangeListModel()
    : FeatureModel({.form = SilentReLogin::Form::Plain,
                    .trigger = SilentReLogin::Trigger::UnparsableReply,
                    .followUp = {},
                    .currentDeviceIdAsImei = false,
                    .alertWhenLoginFails = false},
                   {Api::publicWithdraws})
{
}

ExchangeListModel::~ExchangeListModel() = default;

void ExchangeListModel::requestList()
{
    HttpUtil::get(Api::publicWithdraws, this).send({{Param::token, KorConfigDeviceInfo::getCommonlyToken()}});
}

QJsonArray ExchangeListModel::cachedList()
{
    // A missing or undecodable file gives a null document, so both the returned rows and the
    // context's list come out empty.
    const auto bytes = SecureFile::read(AppPaths::documentFile(kCacheFile));
    const QJsonDocument doc = bytes ? QJsonDocument::fromJson(*bytes) : QJsonDocument();
    const QJsonArray rows = doc.isArray() ? doc.array() : QJsonArray();
    KorBusinessContext::sharedInstance().homePageExchangeListArr = doc.isNull() ? QJsonArray() : QJsonArray{rows};
    return rows;
}

void ExchangeListModel::reply(const HttpResult &, const Reply::Parsed &parsed)
{
    const auto reply = Reply::triage(parsed, {.unparsed = [this] { relogin().reLoginOnce(); },
                                              .error =
                                                  [](const QString &) {
                                                      // An error object is no list: what is shown stays.
                                                      Log::write(Api::publicWithdraws + u": error reply ignored"_s);
                                                  }});
    if (!reply)
        return;
    // An object or a scalar here leaves the cached file and the shown list as they were.
    if (!reply->value.isArray()) {
        Log::write(Api::publicWithdraws + u": no list in the reply"_s);
        return;
    }
    const QJsonArray rows = reply->array();
    // The file is written before the emit, so a cachedList call made by a listener already finds
    // these rows or the earlier ones.
    SecureFile::writeLater(AppPaths::documentFile(kCacheFile), QJsonDocument(rows).toJson(QJsonDocument::Compact));
    emit listArrived(rows);
}
