#pragma once

#include "net/ActionKey.h"
#include "net/FeatureModel.h"

#include <QList>

// The daily sign-in and the level gifts: the gifts already claimed, the day's sign-in (plain or
// after a Qzone share) with the days and the level it raises, and the claim of a gift the level
// and the total points allow. A sign-in answered again after a re-login brought the server's
// record is not booked a second time.
class SignInModel : public FeatureModel
{
    Q_OBJECT
public:
    SignInModel();

    // The screen appears: the claimed gifts are asked for.
    void appeared();
    void signIn(bool shared);
    // Gift `tag` is claimed when the level and the total points allow it; else the user is told.
    void claimGift(int tag);

signals:
    // The gifts the server names as claimed, by tag; the others may be claimed.
    void giftsClaimed(const QList<int> &tags);
    // A sign-in or a gift was granted: the figures of the record may have changed.
    void rewarded();

protected:
    void reply(const HttpResult &result, const Reply::Parsed &parsed) override;

private:
    void levelReply(const Reply::Parsed &reply);
    void signInReply(const Reply::Parsed &reply);
    void giftReply(const Reply::Parsed &reply);

    ActionKey m_signInKey;
    ActionKey m_giftKey;
};
