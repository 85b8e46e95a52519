#pragma once

#include "net/ActionKey.h"
#include "net/FeatureModel.h"

#include <QJsonObject>
#include <QString>

// The login screen's requests: a login with a mobile number and a password, a one-tap
// registration as the device's visitor, and the retrieval of a forgotten password. A sign-in
// the server answers with a record is stored whatever has become of the screen; refusals are
// told as the screen tells them.
class LoginModel : public FeatureModel
{
    Q_OBJECT
public:
    LoginModel();

    // The typed password never leaves the device; only its digest does.
    void login(const QString &mobile, const QString &password);
    void registerVisitor();
    void retrievePassword(const QString &mobile);

signals:
    void loggedIn();
    // The registration's record is stored; the tab shell is to open on the exchange tab when
    // told so.
    void registered(const QJsonObject &record, bool onExchangeTab);
    // The server replaced the number's password and the notice shows it.
    void passwordRetrieved(const QString &mobile, const QString &newPassword);

protected:
    void reply(const HttpResult &result, const Reply::Parsed &parsed) override;

private:
    void loginReply(const Reply::Parsed &reply);
    void registrationReply(const Reply::Parsed &reply);
    void retrievalReply(const Reply::Parsed &reply);

    // The number asked for, for the retrieval's reply.
    QString m_retrievalMobile;
    // A retrieval replaces the password: asked again after a lost reply, it shows the same one.
    ActionKey m_retrievalKey;
};
