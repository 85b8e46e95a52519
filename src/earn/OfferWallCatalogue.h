#pragma once

#include "platform/sdk/OfferWallSetup.h"

#include <QString>
#include <optional>

class OfferWallDelegate;
class QObject;
class ViewController;

// Which network's SDK each wall id of the task list uses and what it is given: the
// initialisation values (the user id always among them), the show call's flags, and whether
// the wall's opened marker is set before or after the show call.
class OfferWallCatalogue
{
public:
    static constexpr int kFirstWall = 211;
    static constexpr int kLastWall = 230;
    static bool isWallId(int wallId) { return wallId >= kFirstWall && wallId <= kLastWall; }

    enum class Marker { None, Before, After, Only };
    struct Entry {
        int wallId = 0;
        OfferWallKind kind = OfferWallKind::WallObject;
        Marker marker = Marker::None;
        bool hasSdk() const { return marker == Marker::Before || marker == Marker::After; }
    };

    // nullopt outside 211 to 230; walls without an SDK have Marker::None (or Only for the one
    // whose network credits the server without a wall of its own).
    static std::optional<Entry> entry(int wallId);

    // The initialisation of the wall's SDK. The delegate (the wall's ledger) is held weakly.
    template<typename Delegate>
    static OfferWallSetup setup(int wallId, const QString &userId, Delegate *delegate, ViewController *host)
    {
        OfferWallSetup s = baseSetup(wallId, userId, host);
        if (wantsDelegate(wallId))
            s.setDelegate(delegate);
        return s;
    }
    static OfferWallShow show(int wallId);

private:
    static OfferWallSetup baseSetup(int wallId, const QString &userId, ViewController *host);
    static bool wantsDelegate(int wallId);
};
