#include "platform/ThreadPriority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace ThreadPriority {
void runBehindInterface()
{
    // On Linux a niceness is per thread, set through the thread's own id. Best effort: a
    // thread that keeps its priority only works as before.
    constexpr int kNiceness = 10;
    const auto thread = static_cast<id_t>(syscall(SYS_gettid));
    setpriority(PRIO_PROCESS, thread, kNiceness);
}
} // namespace ThreadPriority
