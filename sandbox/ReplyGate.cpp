/*
 * Every copy of a ReplyGate shares one State through a shared_ptr, so all copies wait on and open
 * the same mutex, flag and condition variable.
 */
#include "sandbox/ReplyGate.h"

#include <condition_variable>
#include <mutex>

namespace Sandbox {

struct ReplyGate::State {
    mutable std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    int waiting = 0;
};

ReplyGate::ReplyGate()
    : m_state(std::make_shared<State>())
{
}

void ReplyGate::open()
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->open = true;
    }
    // The notify comes after the lock is released; open is already true, so any waiter that wakes
    // sees it.
    m_state->opened.notify_all();
}

bool ReplyGate::isOpen() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->open;
}

int ReplyGate::waiting() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->waiting;
}

void ReplyGate::pass(const std::function<bool()> &released) const
{
    std::unique_lock lock(m_state->mutex);
    ++m_state->waiting;
    // waiting counts the threads inside the wait; the predicate is checked again with the mutex
    // held on every wake.
    m_state->opened.wait(lock, [&] { return m_state->open || released(); });
    --m_state->waiting;
}

void ReplyGate::wake() const
{
    // under the lock, so that a thread between its look and its wait cannot miss it
    std::lock_guard lock(m_state->mutex);
    m_state->opened.notify_all();
}

} // namespace Sandbox
