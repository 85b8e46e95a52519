#pragma once

#include <functional>

// Process-wide objects register how to drop themselves, so tests start each case fresh.
namespace Singletons {
void onReset(std::function<void()> reset);
void resetAll();

// A process-wide value that every reset puts back to its default. Tag tells apart values
// of the same type.
template<typename Tag, typename T>
T &resettable()
{
    static T value{};
    static bool registered = false;
    if (!registered) {
        registered = true;
        onReset([] {
            value = T{};
            registered = false;
        });
    }
    return value;
}
} // namespace Singletons
