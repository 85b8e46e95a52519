#pragma once

#include <QByteArray>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Sandbox {

// The largest request body the server takes, as sent (chunk framing included), whatever its
// type; a larger one is refused with 413. The HTTP library holds forms to this already; the
// app's largest body, a finish report, is about 2 KB.
inline constexpr qsizetype kMaxBodyBytes = 8 * 1024;

// One client connection: its socket and the bytes received but not read yet.
struct Connection {
    int sock = -1;
    QByteArray pending;
    qsizetype offset = 0; // bytes of pending already read
    int served = 0;       // requests answered on it
    std::chrono::steady_clock::time_point deadline;
    std::chrono::steady_clock::time_point lastActive; // parked, or its last bytes arrived

    qsizetype available() const { return pending.size() - offset; }
    // The head and the body it declares have arrived (or the head is too large to wait for).
    bool hasCompleteRequest() const;
};

// Parks client connections on one poll thread until a whole request (head and body) has
// arrived, and only then hands them to a worker (at once when the body is one to refuse). A
// silent, half-open or trickling client therefore costs a socket, never a worker, and is closed
// when its deadline passes, or when the pool is full and a new client comes.
class ConnectionPool
{
public:
    struct Limits {
        int workers = 4;
        std::chrono::milliseconds headTimeout{5000}; // from the first byte of a request (or accept)
        std::chrono::milliseconds idleTimeout{5000}; // between requests on a kept connection
        int maxParked = 512; // past it, the one that has waited longest is closed for the newcomer
    };
    // Answers the requests whose heads are complete; true keeps the connection for the next.
    using Serve = std::function<bool(Connection &)>;

    ConnectionPool(const Limits &limits, Serve serve);
    ~ConnectionPool();
    ConnectionPool(const ConnectionPool &) = delete;
    ConnectionPool &operator=(const ConnectionPool &) = delete;

    void start();
    void adopt(int sock); // any thread
    // Closes every parked connection and waits for the requests being answered.
    void stop();

private:
    void park(std::unique_ptr<Connection> c);
    void pollLoop();
    void workerLoop();
    void wake();

    Limits m_limits;
    Serve m_serve;
    int m_wakeFd = -1;
    std::thread m_poller;
    std::vector<std::thread> m_workers;

    std::mutex m_mutex;
    std::condition_variable m_readyCondition;
    bool m_stopping = false;
    std::vector<std::unique_ptr<Connection>> m_incoming; // to be parked by the poll thread
    std::deque<std::unique_ptr<Connection>> m_ready;     // heads complete, for the workers
};

} // namespace Sandbox
