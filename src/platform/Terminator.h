#pragma once

#include <functional>
#include <optional>

// Ends the process through the event loop, so that pending writes are flushed.
namespace Terminator {
void terminate(int status);
// Tests replace the ending with a recorder.
void setHandler(std::function<void(int)> handler);
std::optional<int> lastRequestedStatus();
} // namespace Terminator
