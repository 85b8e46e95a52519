#pragma once

#include "net/FeatureModel.h"

#include <QString>

// The automatic login of the launch, from the stored record: with its mobile number and
// password digest when it has both, else as the device's visitor. A login the server answers
// with a record is stored whatever has become of the loading screen, which hears how it went.
class AutoLoginModel : public FeatureModel
{
    Q_OBJECT
public:
    AutoLoginModel();

    // Sends the login of the stored record; false, sending nothing, without one on file.
    bool login();

    // The launch's log line of a reply: the endpoint and the outcome only, as replies carry
    // the user record.
    static void logReply(const QString &endpoint, const Reply::Parsed &reply);

signals:
    // The record is stored; the tab shell is to open on the exchange tab when told so.
    void signedIn(bool visitor, bool onExchangeTab);
    // The server refused the login with this error text.
    void refused(const QString &errorText);
    // The reply said nothing usable (no record, or nothing the screen hears).
    void unanswered();
    // The user closed the alert of a request that got no answer: the login may go again.
    void failed();

protected:
    void reply(const HttpResult &result, const Reply::Parsed &parsed) override;
};
