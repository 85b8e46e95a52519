/*
 * Routes every static time query through one replaceable Clock instance held in a function-local
 * unique_ptr, which starts as the system clock.
 */
#include "platform/Clock.h"

#include <QDateTime>

namespace {
std::unique_ptr<Clock> &current()
{
    static std::unique_ptr<Clock> c = std::make_unique<Clock>();
    return c;
}
} // namespace

qint64 Clock::nowMSecs() const { return QDateTime::currentMSecsSinceEpoch(); }
qint64 Clock::currentMSecsSinceEpoch() { return current()->nowMSecs(); }
qint64 Clock::currentSecsSinceEpoch() { return currentMSecsSinceEpoch() / 1000; }
void Clock::setInstance(std::unique_ptr<Clock> clock)
{
    current() = clock ? std::move(clock) : std::make_unique<Clock>();
}
