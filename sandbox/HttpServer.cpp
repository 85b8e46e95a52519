#include "sandbox/HttpServer.h"

#include "protocol/ErrorCodes.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace Sandbox {

namespace {

thread_local QByteArray t_head;
thread_local bool t_reset = false;
// The status the request being handled is refused with for its body (413, 415), 0 when none.
// Such a body is never read whole: the connection closes after the answer.
thread_local int t_bodyRefusal = 0;

constexpr int kMaxRequestsPerConnection = 100;
// one cap for every body
static_assert(kMaxBodyBytes == CPPHTTPLIB_FORM_URL_ENCODED_PAYLOAD_MAX_LENGTH);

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

// 413 for a declared length above the cap, 415 for a compressed body (the parser would inflate
// it without any limit); 0 when the body may be read.
int refusalOf(const httplib::Request &req)
{
    // read as the parser reads it
    if (req.has_header("Content-Length")
        && std::strtoull(req.get_header_value("Content-Length").c_str(), nullptr, 10)
               > static_cast<unsigned long long>(kMaxBodyBytes))
        return 413;
    for (size_t i = 0; i < req.get_header_value_count("Content-Encoding"); ++i) {
        const QByteArray coding = QByteArray::fromStdString(req.get_header_value("Content-Encoding", i)).trimmed();
        if (!coding.isEmpty() && coding.compare("identity", Qt::CaseInsensitive) != 0)
            return 415;
    }
    return 0;
}

QByteArray refusalBody(int status)
{
    const QString code = status == 413 ? ErrorCode::payloadTooLarge : ErrorCode::unsupportedMediaType;
    return QJsonDocument(QJsonObject{{ErrorCode::member, code}}).toJson(QJsonDocument::Compact);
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
        const bool inBody = m_headDone;
        if (inBody) {
            // the parser would read a body without a length up to the end of the connection
            if (!m_hasBody)
                return 0;
            // whatever the parser makes of the body (chunks, parts, a form), no more than the
            // cap reaches it
            if (m_bodyBytes >= kMaxBodyBytes) {
                t_bodyRefusal = 413;
                return -1;
            }
            size = std::min(size, static_cast<size_t>(kMaxBodyBytes - m_bodyBytes));
        }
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
        if (inBody) {
            m_bodyBytes += n;
        } else {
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
        m_bodyBytes = 0;
    }
    const QByteArray &head() const { return m_head; }

private:
    Connection &m_c;
    int m_readTimeoutMs;
    int m_writeTimeoutMs;
    QByteArray m_head;
    bool m_headDone = false;
    bool m_hasBody = false;
    qsizetype m_bodyBytes = 0; // of this request's body, as sent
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
    // A body above the cap is refused before it is read whole: at once when its length says so
    // (before the client sends it, when it asks first), or when the reading reaches the cap.
    set_expect_100_continue_handler([](const httplib::Request &req, httplib::Response &res) {
        t_bodyRefusal = refusalOf(req);
        if (!t_bodyRefusal)
            return 100;
        res.status = t_bodyRefusal;
        return res.status;
    });
    set_pre_routing_handler([](const httplib::Request &req, httplib::Response &res) {
        t_bodyRefusal = refusalOf(req);
        if (!t_bodyRefusal)
            return HandlerResponse::Unhandled;
        res.status = t_bodyRefusal;
        return HandlerResponse::Handled;
    });
    // the parser answers a body it could not read with 400; the reason was ours
    set_error_handler(HandlerWithResponse([](const httplib::Request &, httplib::Response &res) {
        if (!t_bodyRefusal)
            return HandlerResponse::Unhandled;
        res.status = t_bodyRefusal;
        res.set_header("Connection", "close");
        const QByteArray body = refusalBody(t_bodyRefusal);
        res.set_content(body.constData(), static_cast<size_t>(body.size()), "application/json");
        return HandlerResponse::Handled;
    }));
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

// What is left of a refused body is read and dropped, for the read timeout at most, so that a
// client that sends all of it before it reads gets the answer and not a reset.
void HttpServer::drain(socket_t sock, int timeoutMs) const
{
    ::shutdown(sock, SHUT_WR);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    char buffer[16 * 1024];
    // in slices, so that a stopping server need not wait for it
    constexpr int kSliceMs = 50;
    while (svr_sock_ != INVALID_SOCKET) {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return;
        if (!waitFor(sock, POLLIN, static_cast<int>(std::min<long long>(left, kSliceMs))))
            continue;
        ssize_t n;
        do {
            n = ::recv(sock, buffer, sizeof(buffer), 0);
        } while (n < 0 && errno == EINTR);
        if (n <= 0)
            return;
    }
}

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
    const int readTimeoutMs = static_cast<int>(read_timeout_sec_ * 1000 + read_timeout_usec_ / 1000);
    RecordingStream stream(c, readTimeoutMs, static_cast<int>(write_timeout_sec_ * 1000 + write_timeout_usec_ / 1000));
    do {
        if (svr_sock_ == INVALID_SOCKET)
            return false;
        ++c.served;
        stream.startRequest();
        t_reset = false;
        t_bodyRefusal = 0;
        bool closed = false;
        const bool last = c.served >= static_cast<int>(keep_alive_max_count_);
        const bool ok =
            process_request(stream, last, closed, [&stream](httplib::Request &) { t_head = stream.head(); });
        t_head.clear();
        if (t_bodyRefusal) {
            drain(c.sock, readTimeoutMs);
            return false;
        }
        if (!ok || closed || last || t_reset)
            return false;
    } while (c.hasCompleteRequest());
    return true;
}

} // namespace Sandbox
