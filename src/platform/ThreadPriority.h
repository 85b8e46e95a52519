#pragma once

// Helper threads that start with the application (font set-up, image decoding, durable
// writes) run behind the interface: on a machine of two cores, at launch they would
// otherwise take turns with the thread that draws the first screens.
namespace ThreadPriority {
// Lowers the calling thread's scheduling priority (its niceness, on Linux) for good.
void runBehindInterface();
} // namespace ThreadPriority
