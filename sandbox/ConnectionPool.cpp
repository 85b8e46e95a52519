/*
 * Connections adopted from any thread wait in m_incoming until the poll thread moves them into its
 * own parked list. The poll thread reads each one until hasCompleteRequest holds, then queues it
 * in m_ready for the workers. A worker calls serve, drops the bytes already read and parks the
 * connection again, or closes it. An eventfd wakes poll when connections arrive or stop begins.
 * m_mutex guards m_stopping, m_incoming and m_ready.
 */
#include "sandbox/ConnectionPool.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace Sandbox {

namespace {

// A head larger than this goes to the parser as it is, which refuses it.
constexpr qsizetype kMaxHead = 16 * 1024;

// The declared body length of the head in bytes, 0 when it declares none.
qsizetype contentLength(QByteArrayView head)
{
    // Only the first Content-Length line counts; trimming removes the '\r' left by the split. A
    // value that is not a number, or is negative, counts as 0: "Content-Length: 12\r" gives 12.
    for (QByteArrayView line : QByteArray::fromRawData(head.data(), head.size()).split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0 || line.first(colon).trimmed().compare("content-length", Qt::CaseInsensitive) != 0)
            continue;
        bool ok = false;
        const qsizetype length = line.sliced(colon + 1).trimmed().toLongLong(&ok);
        return ok && length >= 0 ? length : 0;
    }
    return 0;
}

void closeSocket(int sock)
{
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
}

} // namespace

bool Connection::hasCompleteRequest() const
{
    // The head ends at the earlier of CRLFCRLF and a bare LFLF, searched from offset so that
    // requests already read are skipped. An end at 100 puts the body at 104, or at 102 for the
    // bare form.
    qsizetype end = pending.indexOf("\r\n\r\n", offset);
    qsizetype bodyStart = end + 4;
    if (const qsizetype bare = pending.indexOf("\n\n", offset); bare >= 0 && (end < 0 || bare < end)) {
        end = bare;
        bodyStart = bare + 2;
    }
    if (end < 0)
        return available() > kMaxHead;
    const qsizetype length = contentLength(QByteArrayView(pending).sliced(offset, end - offset));
    // a body the server takes is awaited here, so a client that trickles one holds no worker
    return length > kMaxBodyBytes || pending.size() - bodyStart >= length;
}

ConnectionPool::ConnectionPool(const Limits &limits, Serve serve)
    : m_limits(limits)
    , m_serve(std::move(serve))
{
}

ConnectionPool::~ConnectionPool() { stop(); }

void ConnectionPool::start()
{
    // A poller that is still joinable means the pool is already running.
    if (m_poller.joinable())
        return;
    // Each write adds to the eventfd counter and one read clears it, so many wakes fold into one.
    m_wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_stopping = false;
    m_poller = std::thread([this] { pollLoop(); });
    // At least one worker is started, even when the limit is 0 or less.
    for (int i = 0; i < std::max(1, m_limits.workers); ++i)
        m_workers.emplace_back([this] { workerLoop(); });
}

void ConnectionPool::adopt(int sock)
{
    auto c = std::make_unique<Connection>();
    c->sock = sock;
    c->deadline = std::chrono::steady_clock::now() + m_limits.headTimeout;
    c->lastActive = std::chrono::steady_clock::now();
    park(std::move(c));
}

void ConnectionPool::park(std::unique_ptr<Connection> c)
{
    {
        std::lock_guard lock(m_mutex);
        // During stop no thread would take the connection, so its socket is closed here instead.
        if (!m_stopping) {
            m_incoming.push_back(std::move(c));
            c = nullptr;
        }
    }
    if (c)
        closeSocket(c->sock);
    else
        wake();
}

void ConnectionPool::wake()
{
    const quint64 one = 1;
    [[maybe_unused]] const auto n = ::write(m_wakeFd, &one, sizeof(one));
}

// The flag is set under the lock, then both the workers and the poller are woken. Workers close
// any ready connection without serving it, and the poller closes the parked ones on exit.
void ConnectionPool::stop()
{
    if (!m_poller.joinable())
        return;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_readyCondition.notify_all();
    wake();
    m_poller.join();
    for (auto &t : m_workers)
        t.join();
    m_workers.clear();
    for (auto &c : m_incoming)
        closeSocket(c->sock);
    m_incoming.clear();
    ::close(m_wakeFd);
    m_wakeFd = -1;
}

void ConnectionPool::pollLoop()
{
    using Clock = std::chrono::steady_clock;
    // The parked list belongs to the poll thread alone and needs no lock.
    std::vector<std::unique_ptr<Connection>> parked;
    std::vector<pollfd> fds;
    for (;;) {
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping)
                break;
            for (auto &c : m_incoming) {
                // a crowd of idle clients must not keep new ones out: the one that has waited
                // longest makes room
                if (static_cast<int>(parked.size()) >= std::max(1, m_limits.maxParked)) {
                    const auto oldest =
                        std::min_element(parked.begin(), parked.end(),
                                         [](const auto &a, const auto &b) { return a->lastActive < b->lastActive; });
                    closeSocket((*oldest)->sock);
                    *oldest = std::move(parked.back());
                    parked.pop_back();
                }
                parked.push_back(std::move(c));
            }
            m_incoming.clear();
        }

        auto now = Clock::now();
        // -1 blocks until a wake when nothing is parked. Each deadline is rounded up to whole ms
        // and clamped to 0 to 60000, so a deadline already passed makes poll return at once.
        int timeoutMs = -1;
        fds.assign(1, pollfd{m_wakeFd, POLLIN, 0});
        for (const auto &c : parked) {
            fds.push_back(pollfd{c->sock, POLLIN, 0});
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(c->deadline - now).count();
            const int ms = static_cast<int>(std::clamp<long long>(left, 0, 60000));
            timeoutMs = timeoutMs < 0 ? ms : std::min(timeoutMs, ms);
        }
        int rc;
        do {
            rc = ::poll(fds.data(), fds.size(), timeoutMs);
        } while (rc < 0 && errno == EINTR);
        // Reading clears the counter, so the next poll does not return at once.
        if (fds[0].revents) {
            quint64 count;
            [[maybe_unused]] const auto n = ::read(m_wakeFd, &count, sizeof(count));
        }

        now = Clock::now();
        std::vector<std::unique_ptr<Connection>> ready;
        // fds[i + 1] belongs to parked[i]; walk backwards so that removing keeps the pairing
        for (size_t i = parked.size(); i-- > 0;) {
            Connection &c = *parked[i];
            bool drop = false;
            bool complete = false;
            if (fds[i + 1].revents) {
                char buffer[4096];
                // Each round reads at most 4096 bytes; poll reports the rest in the next round.
                const ssize_t n = ::recv(c.sock, buffer, sizeof(buffer), MSG_DONTWAIT);
                if (n > 0) {
                    c.lastActive = now;
                    // No unread bytes means this is the first byte of a new request: the idle
                    // deadline shrinks to the head timeout, and an earlier deadline is kept.
                    if (c.available() == 0)
                        c.deadline = std::min(c.deadline, now + m_limits.headTimeout);
                    c.pending.append(buffer, n);
                    complete = c.hasCompleteRequest();
                } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                    drop = true;
                }
            }
            if (!complete && !drop && now >= c.deadline)
                drop = true;
            if (drop)
                closeSocket(c.sock);
            else if (complete)
                ready.push_back(std::move(parked[i]));
            if (drop || complete) {
                parked[i] = std::move(parked.back());
                parked.pop_back();
            }
        }
        if (!ready.empty()) {
            {
                std::lock_guard lock(m_mutex);
                for (auto &c : ready)
                    m_ready.push_back(std::move(c));
            }
            m_readyCondition.notify_all();
        }
    }
    for (auto &c : parked)
        closeSocket(c->sock);
}

// A worker returns only once stopping is set and m_ready is empty.
void ConnectionPool::workerLoop()
{
    for (;;) {
        std::unique_ptr<Connection> c;
        {
            std::unique_lock lock(m_mutex);
            m_readyCondition.wait(lock, [this] { return m_stopping || !m_ready.empty(); });
            if (m_ready.empty())
                return;
            c = std::move(m_ready.front());
            m_ready.pop_front();
        }
        bool keep = false;
        {
            // Stopping is checked again after the dequeue, so no request is served once stop has
            // begun.
            std::lock_guard lock(m_mutex);
            keep = !m_stopping;
        }
        keep = keep && m_serve(*c);
        if (!keep) {
            closeSocket(c->sock);
            continue;
        }
        // Bytes before offset have been read by serve; they are dropped and any bytes after them
        // are kept.
        c->pending.remove(0, c->offset);
        c->offset = 0;
        // the start of the next head may have come with the last request
        c->lastActive = std::chrono::steady_clock::now();
        // Leftover bytes start a head, so they get the head timeout; otherwise the connection
        // waits out the idle timeout.
        c->deadline = c->lastActive + (c->available() > 0 ? m_limits.headTimeout : m_limits.idleTimeout);
        park(std::move(c));
    }
}

} // namespace Sandbox
