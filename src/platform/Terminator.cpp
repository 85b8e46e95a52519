/*
 * Records the requested exit status, then hands it to the installed handler if there is one, or
 * else tells the Qt application to leave its event loop with that status.
 */
#include "platform/Terminator.h"

#include "platform/Singletons.h"

#include <QCoreApplication>

namespace {
std::function<void(int)> &handler()
{
    static std::function<void(int)> h;
    return h;
}
struct LastStatus;
std::optional<int> &last() { return Singletons::resettable<LastStatus, std::optional<int>>(); }
} // namespace

namespace Terminator {
void terminate(int status)
{
    // Stored before dispatch, so lastRequestedStatus reports it even when the handler only records
    // or returns.
    last() = status;
    if (handler())
        handler()(status);
    else
        QCoreApplication::exit(status);
}
void setHandler(std::function<void(int)> h) { handler() = std::move(h); }
std::optional<int> lastRequestedStatus() { return last(); }
} // namespace Terminator
