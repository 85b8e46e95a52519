#pragma once

#include "net/ActionKey.h"
#include "net/FeatureModel.h"

#include <QString>

// The password change ("users/password"): the current password and the new one go as typed;
// once the server has changed it, the stored record keeps the new one's digest, which the next
// automatic login sends, whatever has become of the page.
class PasswordModel : public FeatureModel
{
    Q_OBJECT
public:
    PasswordModel();

    void change(const QString &current, const QString &fresh);

signals:
    // The server changed the password and the record holds its digest.
    void changed();

protected:
    void reply(const HttpResult &result, const Reply::Parsed &parsed) override;

private:
    // The new password's digest while its change is on the way.
    QString m_sentDigest;
    ActionKey m_changeKey;
};
