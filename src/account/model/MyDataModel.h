#pragma once

#include "net/FeatureModel.h"

// My data's refresh ("users/refresh"): the server's record replaces the stored one whole. A
// body that mentions "session_error" logs in again silently, once per appearance; the new
// login's record is stored instead and the refresh is not sent again.
class MyDataModel : public FeatureModel
{
    Q_OBJECT
public:
    MyDataModel();

    void refresh();

signals:
    // The refresh is answered: the page draws the stored record again.
    void refreshed();

protected:
    void reply(const HttpResult &result, const Reply::Parsed &parsed) override;
};
