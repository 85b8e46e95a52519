#include "platform/Singletons.h"

#include <vector>

namespace {
std::vector<std::function<void()>> &resets()
{
    static std::vector<std::function<void()>> r;
    return r;
}
} // namespace

namespace Singletons {
void onReset(std::function<void()> reset) { resets().push_back(std::move(reset)); }
void resetAll()
{
    auto pending = std::move(resets());
    resets().clear();
    // Newest first: later singletons may refer to earlier ones.
    for (auto it = pending.rbegin(); it != pending.rend(); ++it)
        (*it)();
}
} // namespace Singletons
