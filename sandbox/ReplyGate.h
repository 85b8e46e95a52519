#pragma once

#include <functional>
#include <memory>

namespace Sandbox {

// Holds scripted replies back until the test opens it: a request in flight for exactly as long
// as the test wants, with no clock involved. Copies share one gate. The server's thread waits
// on it without spinning; a server that stops lets its own held requests go (the gate stays
// closed for the next server), so no thread is left waiting. Thread-safe.
class ReplyGate
{
public:
    ReplyGate();

    // Lets every held reply go, and every later one at once.
    void open();
    bool isOpen() const;
    // Requests held at the gate now.
    int waiting() const;

    // The server's side: blocks until the gate opens or released() holds; released() is looked
    // at again after every wake().
    void pass(const std::function<bool()> &released) const;
    void wake() const;

    friend bool operator==(const ReplyGate &, const ReplyGate &) = default; // the same gate

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace Sandbox
