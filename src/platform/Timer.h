#pragma once

#include <QObject>
#include <functional>

// One-shot timers of the screens (a prize shown 2 s after the draw). Tests hold them and move
// time on by hand, so a delay is checked without waiting for it.
namespace Timer {
// Calls fn once after ms, unless context has been destroyed by then.
void singleShot(int ms, QObject *context, std::function<void()> fn);

// Tests: timers wait for advance() instead of running on their own (until the test's reset).
void setManual(bool manual);
// Runs, in order of their time, the held timers that are due after moving on ms.
void advance(int ms);
// Held timers that have not run yet.
int pendingCount();
} // namespace Timer
