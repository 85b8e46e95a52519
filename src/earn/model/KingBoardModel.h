#pragma once

#include "net/FeatureModel.h"

#include <QJsonObject>

// The board of one of the server's daily contests: read each time its screen appears; a reply
// that does not read logs in again once. It books nothing, so it lives with its screen.
class KingBoardModel : public FeatureModel
{
    Q_OBJECT
public:
    explicit KingBoardModel(const QString &endpoint);

    void load();

signals:
    void boardRead(const QJsonObject &board);

protected:
    void reply(const HttpResult &result, const Reply::Parsed &parsed) override;

private:
    QString m_endpoint;
};
