#pragma once

#include "net/FeatureModel.h"

#include <QJsonArray>
#include <QString>

// The latest exchanges of all users, as the exchange tab lists them: fetched from the server,
// the last usable list kept on disk for the appearances in between. A reply that does not read
// logs in again, once per appearance of the tab.
class ExchangeListModel : public FeatureModel
{
    Q_OBJECT
public:
    static inline const QString kCacheFile = QStringLiteral("kHomePageExchangeList.json");

    ExchangeListModel();
    ~ExchangeListModel() override;

    void requestList();
    // The list kept on disk (empty when there is none), also handed to the home tab's context.
    static QJsonArray cachedList();

signals:
    // A usable list came: shown, and kept.
    void listArrived(const QJsonArray &rows);

protected:
    void reply(const HttpResult &result, const Reply::Parsed &parsed) override;
};
