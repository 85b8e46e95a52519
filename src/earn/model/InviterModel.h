#pragma once

#include "net/ActionKey.h"
#include "net/FeatureModel.h"

// The one-time inviter-code task: a user nobody has invited names the person who did (or "0")
// and is rewarded once. A reward answered again after a re-login brought the server's record
// is not booked a second time.
class InviterModel : public FeatureModel
{
    Q_OBJECT
public:
    // Set while the task is open: the record named no inviter at the last sign-in.
    static inline const QString kFlag = QStringLiteral("kHasNoRefferer");

    InviterModel();

    // Sent as typed: the server judges the code.
    void confirm(const QString &code);

signals:
    // The reward is booked and its notice is open.
    void rewarded(QObject *notice);
    // The reward's notice was closed: the task is done.
    void rewardNoticeClosed();

protected:
    void reply(const HttpResult &result, const Reply::Parsed &parsed) override;

private:
    ActionKey m_codeKey;
};
