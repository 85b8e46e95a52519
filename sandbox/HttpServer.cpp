#include "sandbox/HttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace Sandbox {

namespace {

thread_local QByteArray t_head;
thread_local bool t_reset = false;

constexpr int kMaxRequestsPerConnection = 100;

bool waitFor(socket_t sock, short events, int timeoutMs)
{
    pollfd p{sock, events, 0};
    int rc;
    do {
        rc = ::poll(&p, 1, timeoutMs);
    } while (rc < 0 && errno == EINTR);
    return rc > 0;
}

void addressOf(const sockaddr_storage &addr, std::string &ip, int &port)
{
    char text[INET6_ADDRSTRLEN] = {};
    if (addr.ss_family == AF_INET) {
        const auto *a = reinterpret_cast<const sockaddr_in *>(&addr);
        ::inet_ntop(AF_INET, &a->sin_addr, text, sizeof(text));
        port = ntohs(a->sin_port);
    } else if (addr.ss_family == AF_INET6) {
        const auto *a = reinterpret_cast<const sockaddr_in6 *>(&addr);
        ::inet_ntop(AF_INET6, &a->sin6_addr, text, sizeof(text));
        port = ntohs(a->sin6_port);
    }
    ip = text;
}

// A request head that declares no body (neither Content-Length nor Transfer-Encoding): its
// body is empty, whatever the method.
bool declaresBody(const QByteArray &head)
{
    for (QByteArrayView line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArrayView name = line.first(colon).trimmed();
        if (name.compare("content-length", Qt::CaseInsensitive) == 0
            || name.compare("transfer-encoding", Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// A socket stream that first hands out what the connection pool received, and keeps a copy
// of the head bytes it gives the parser. The parser reads the request line and headers one
// byte at a time, so the copy ends exactly at the blank line.
class RecordingStream : public httplib::Stream
{
public:
    RecordingStream(Connection &connection, int readTimeoutMs, int writeTimeoutMs)
        : m_c(connection)
        , m_readTimeoutMs(readTimeoutMs)
        , m_writeTimeoutMs(writeTimeoutMs)
    {
    }

    bool is_readable() const override { return m_c.available() > 0 || waitFor(m_c.sock, POLLIN, m_readTimeoutMs); }
    bool is_writable() const override { return waitFor(m_c.sock, POLLOUT, m_writeTimeoutMs); }

    ssize_t read(char *ptr, size_t size) override
    {
        // the parser would read a body without a length up to the end of the connection
        if (m_headDone && !m_hasBody)
            return 0;
        if (m_c.available() == 0) {
            if (!waitFor(m_c.sock, POLLIN, m_readTimeoutMs))
                return -1;
            char buffer[4096];
            ssize_t n;
            do {
                n = ::recv(m_c.sock, buffer, sizeof(buffer), 0);
            } while (n < 0 && errno == EINTR);
            if (n <= 0)
                return n;
            m_c.pending.remove(0, m_c.offset);
            m_c.offset = 0;
            m_c.pending.append(buffer, n);
        }
        const auto n = std::min(static_cast<qsizetype>(size), m_c.available());
        std::memcpy(ptr, m_c.pending.constData() + m_c.offset, static_cast<size_t>(n));
        m_c.offset += n;
        if (!m_headDone) {
            m_head.append(ptr, n);
            m_headDone = m_head.endsWith("\r\n\r\n") || m_head.endsWith("\n\n");
            m_hasBody = m_headDone && declaresBody(m_head);
        }
        return static_cast<ssize_t>(n);
    }

    ssize_t write(const char *ptr, size_t size) override
    {
        if (t_reset) {
            // closing with a zero linger sends a reset instead of the reply
            const linger hard{1, 0};
            ::setsockopt(m_c.sock, SOL_SOCKET, SO_LINGER, &hard, sizeof(hard));
            return -1;
        }
        if (!is_writable())
            return -1;
        ssize_t n;
        do {
            n = ::send(m_c.sock, ptr, size, MSG_NOSIGNAL);
        } while (n < 0 && errno == EINTR);
        return n;
    }

    void get_remote_ip_and_port(std::string &ip, int &port) const override
    {
        sockaddr_storage addr{};
        socklen_t len = sizeof(addr);
        if (::getpeername(m_c.sock, reinterpret_cast<sockaddr *>(&addr), &len) == 0)
            addressOf(addr, ip, port);
    }

    void get_local_ip_and_port(std::string &ip, int &port) const override
    {
        sockaddr_storage addr{};
        socklen_t len = sizeof(addr);
        if (::getsockname(m_c.sock, reinterpret_cast<sockaddr *>(&addr), &len) == 0)
            addressOf(addr, ip, port);
    }

    socket_t socket() const override { return m_c.sock; }

    void startRequest()
    {
        m_head.clear();
        m_headDone = false;
        m_hasBody = false;
    }
    const QByteArray &head() const { return m_head; }

private:
    Connection &m_c;
    int m_readTimeoutMs;
    int m_writeTimeoutMs;
    QByteArray m_head;
    bool m_headDone = false;
    bool m_hasBody = false;
};

// The accept loop hands each socket straight to the pool, on its own thread.
class InlineQueue : public httplib::TaskQueue
{
public:
    explicit InlineQueue(ConnectionPool &pool)
        : m_pool(pool)
    {
    }
    void enqueue(std::function<void()> fn) override { fn(); }
    void shutdown() override { m_pool.stop(); }

private:
    ConnectionPool &m_pool;
};

} // namespace

HttpServer::HttpServer()
{
    set_keep_alive_max_count(kMaxRequestsPerConnection);
    // Headers and body go out in separate writes; without this, Nagle holds the body back
    // until the client's delayed acknowledgement (40 ms on Linux).
    set_tcp_nodelay(true);
    new_task_queue = [this] {
        // the library listens with a backlog of 5; a burst of clients would see refused
        // or retried connects
        ::listen(svr_sock_, SOMAXCONN);
        m_limits.idleTimeout = std::chrono::seconds(keep_alive_timeout_sec_);
        m_pool = std::make_unique<ConnectionPool>(m_limits, [this](Connection &c) { return serve(c); });
        m_pool->start();
        return new InlineQueue(*m_pool);
    };
}

HttpServer::~HttpServer()
{
    if (m_pool)
        m_pool->stop();
}

QByteArray HttpServer::currentHead() { return t_head; }

void HttpServer::resetCurrentConnection() { t_reset = true; }

void HttpServer::setWorkerThreads(int count) { m_limits.workers = std::max(count, 4); }

void HttpServer::setHeadTimeout(std::chrono::milliseconds timeout) { m_limits.headTimeout = timeout; }

void HttpServer::setMaxWaiting(int count) { m_limits.maxParked = count; }

bool HttpServer::process_and_close_socket(socket_t sock)
{
    if (m_pool)
        m_pool->adopt(sock);
    else
        ::close(sock);
    return true;
}

// Answers the requests that have arrived whole; true parks the connection for its next one.
bool HttpServer::serve(Connection &c)
{
    RecordingStream stream(c, static_cast<int>(read_timeout_sec_ * 1000 + read_timeout_usec_ / 1000),
                           static_cast<int>(write_timeout_sec_ * 1000 + write_timeout_usec_ / 1000));
    do {
        if (svr_sock_ == INVALID_SOCKET)
            return false;
        ++c.served;
        stream.startRequest();
        t_reset = false;
        bool closed = false;
        const bool last = c.served >= static_cast<int>(keep_alive_max_count_);
        const bool ok =
            process_request(stream, last, closed, [&stream](httplib::Request &) { t_head = stream.head(); });
        t_head.clear();
        if (!ok || closed || last || t_reset)
            return false;
    } while (c.hasCompleteRequest());
    return true;
}

} // namespace Sandbox
