#pragma once

#include "net/ActionKey.h"
#include "net/FeatureModel.h"

#include <QString>

// The profile's saves: a member's nickname, QQ number and Alipay account ("users/update"), and
// a visitor's binding of a mobile number and a password to the account as well
// ("users/update2"). What the server saved goes onto the stored record whatever has become of
// the page; a reply that does not read logs in again, and the save is not repeated.
class ProfileModel : public FeatureModel
{
    Q_OBJECT
public:
    struct Profile {
        QString mobile;
        QString nickname;
        QString qq;
        QString alipay;
    };

    ProfileModel();

    void update(const Profile &profile);
    // The password goes as typed and is stored only as its digest.
    void bind(const Profile &profile, const QString &password);

signals:
    // The server saved the profile and the record holds it (bound: the number and password too).
    void saved(bool bound);

protected:
    void reply(const HttpResult &result, const Reply::Parsed &parsed) override;

private:
    // What the last save sent, for the record once it succeeds.
    Profile m_sent;
    QString m_sentDigest;
    // A save is one action per endpoint and values, whatever its reply loses.
    ActionKey m_bindKey;
    ActionKey m_updateKey;
};
