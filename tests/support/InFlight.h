#pragma once

// Waiting until the application has no request out: every reply handled, every failure told.
#include "Wait.h"

#include "net/HttpUtil.h"

namespace Wait {
// True once no request is in flight; false when one still is after timeoutMs.
inline bool untilNoneInFlight(int timeoutMs = 5000)
{
    return until([] { return HttpUtil::inFlightCount() == 0; }, timeoutMs);
}
} // namespace Wait
