#include "sandbox/HttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace Sandbox {

namespace {

thread_local QByteArray t_head;

constexpr int kPollSliceMs = 50;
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

// A buffered socket stream that keeps a copy of the head bytes it hands to the parser.
// The parser reads the request line and headers one byte at a time, so the copy ends
// exactly at the blank line.
class RecordingStream : public httplib::Stream
{
public:
    RecordingStream(socket_t sock, int readTimeoutMs, int writeTimeoutMs)
        : m_sock(sock)
        , m_readTimeoutMs(readTimeoutMs)
        , m_writeTimeoutMs(writeTimeoutMs)
    {
    }

    bool is_readable() const override { return hasBuffered() || waitFor(m_sock, POLLIN, m_readTimeoutMs); }
    bool is_writable() const override { return waitFor(m_sock, POLLOUT, m_writeTimeoutMs); }

    ssize_t read(char *ptr, size_t size) override
    {
        if (!hasBuffered()) {
            if (!waitFor(m_sock, POLLIN, m_readTimeoutMs))
                return -1;
            ssize_t n;
            do {
                n = ::recv(m_sock, m_buffer, sizeof(m_buffer), 0);
            } while (n < 0 && errno == EINTR);
            if (n <= 0)
                return n;
            m_begin = 0;
            m_end = static_cast<size_t>(n);
        }
        const size_t n = std::min(size, m_end - m_begin);
        std::memcpy(ptr, m_buffer + m_begin, n);
        m_begin += n;
        if (!m_headDone) {
            m_head.append(ptr, static_cast<qsizetype>(n));
            m_headDone = m_head.endsWith("\r\n\r\n") || m_head.endsWith("\n\n");
        }
        return static_cast<ssize_t>(n);
    }

    ssize_t write(const char *ptr, size_t size) override
    {
        if (!is_writable())
            return -1;
        ssize_t n;
        do {
            n = ::send(m_sock, ptr, size, MSG_NOSIGNAL);
        } while (n < 0 && errno == EINTR);
        return n;
    }

    void get_remote_ip_and_port(std::string &ip, int &port) const override
    {
        sockaddr_storage addr{};
        socklen_t len = sizeof(addr);
        if (::getpeername(m_sock, reinterpret_cast<sockaddr *>(&addr), &len) == 0)
            addressOf(addr, ip, port);
    }

    void get_local_ip_and_port(std::string &ip, int &port) const override
    {
        sockaddr_storage addr{};
        socklen_t len = sizeof(addr);
        if (::getsockname(m_sock, reinterpret_cast<sockaddr *>(&addr), &len) == 0)
            addressOf(addr, ip, port);
    }

    socket_t socket() const override { return m_sock; }

    bool hasBuffered() const { return m_begin < m_end; }
    void startRequest()
    {
        m_head.clear();
        m_headDone = false;
    }
    const QByteArray &head() const { return m_head; }

private:
    socket_t m_sock;
    int m_readTimeoutMs;
    int m_writeTimeoutMs;
    char m_buffer[4096];
    size_t m_begin = 0;
    size_t m_end = 0;
    QByteArray m_head;
    bool m_headDone = false;
};

} // namespace

HttpServer::HttpServer()
{
    set_keep_alive_max_count(kMaxRequestsPerConnection);
    // Headers and body go out in separate writes; without this, Nagle holds the body back
    // until the client's delayed acknowledgement (40 ms on Linux).
    set_tcp_nodelay(true);
}

QByteArray HttpServer::currentHead() { return t_head; }

void HttpServer::setWorkerThreads(int count)
{
    const auto n = static_cast<size_t>(std::max(count, 4));
    new_task_queue = [n] { return new httplib::ThreadPool(n); };
}

bool HttpServer::process_and_close_socket(socket_t sock)
{
    RecordingStream stream(sock, static_cast<int>(read_timeout_sec_ * 1000 + read_timeout_usec_ / 1000),
                           static_cast<int>(write_timeout_sec_ * 1000 + write_timeout_usec_ / 1000));
    bool ok = false;
    for (size_t left = keep_alive_max_count_; left > 0; --left) {
        // wait for the next request in short slices so that stop() is not held up
        const auto idleUntil = std::chrono::steady_clock::now() + std::chrono::seconds(keep_alive_timeout_sec_);
        bool ready = false;
        while (svr_sock_ != INVALID_SOCKET && !ready) {
            ready = stream.hasBuffered() || waitFor(sock, POLLIN, kPollSliceMs);
            if (!ready && std::chrono::steady_clock::now() > idleUntil)
                break;
        }
        if (!ready || svr_sock_ == INVALID_SOCKET)
            break;
        stream.startRequest();
        bool closed = false;
        ok = process_request(stream, left == 1, closed, [&stream](httplib::Request &) { t_head = stream.head(); });
        t_head.clear();
        if (!ok || closed)
            break;
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return ok;
}

} // namespace Sandbox
