#pragma once

#include "net/FeatureModel.h"

#include <QJsonArray>
#include <QString>

// A list of the signed-in user's records, fetched whole from one endpoint with the common
// token. Only the reply to the latest load counts, so loads that overlap never mix. A list
// reply is the list; an error object or a body that is not a list is logged and gives none. A
// body that mentions "session_error" logs in again, in the full form, once per appearance.
// It books nothing: the page that draws it owns it.
class RecordListModel : public FeatureModel
{
    Q_OBJECT
public:
    // currentDeviceIdAsImei: the visitor re-login's "users[imei]" is the id computed now.
    explicit RecordListModel(const QString &endpoint, bool currentDeviceIdAsImei = false);

    // Requests the list; a reply to an earlier load is dropped from now on.
    void load();

signals:
    void listed(const QJsonArray &list);

protected:
    void reply(const HttpResult &result, const Reply::Parsed &parsed) override;

private:
    QString m_endpoint;
    // Counts the loads; a reply to any but the latest is dropped.
    quint64 m_loads = 0;
};
