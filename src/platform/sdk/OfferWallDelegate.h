#pragma once

#include <QString>

class OfferWall;

// What a wall SDK asks of the application and tells it. Every call has a default, so an
// application implements only those of the networks it uses.
class OfferWallDelegate
{
public:
    virtual ~OfferWallDelegate() = default;

    // Account queries of delegate-configured SDKs, asked at initialisation.
    virtual QString offerWallAppKey(OfferWall *wall);
    virtual QString offerWallUserId(OfferWall *wall);
    virtual bool offerWallLogMode(OfferWall *wall);

    // Points controllers: the SDK's balance, and what is left after consuming points.
    virtual void offerWallPointsChecked(OfferWall *wall, int balance);
    virtual void offerWallPointsConsumed(OfferWall *wall, int remaining);
    // Score and spend reports of SDKs that keep a score.
    virtual void offerWallScoreReceived(OfferWall *wall, int score);
    virtual void offerWallSpendResult(OfferWall *wall, bool ok);
    virtual void offerWallSpendFailed(OfferWall *wall);
};
