#pragma once

#include <functional>

// Process-wide objects register how to drop themselves, so tests start each case fresh.
namespace Singletons {
void onReset(std::function<void()> reset);
void resetAll();
} // namespace Singletons
