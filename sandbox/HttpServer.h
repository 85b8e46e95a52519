#pragma once

#include "sandbox/ConnectionPool.h"

#include <httplib.h>

#include <QByteArray>
#include <memory>

namespace Sandbox {

// cpp-httplib's server, reading each connection through a stream of our own so that the
// handlers can see the request head exactly as it arrived (header order included). The
// accepted connections wait in a ConnectionPool until their request head is complete, so
// idle and half-open clients hold no worker; it also stops at once instead of letting idle
// keep-alive connections run out.
class HttpServer : public httplib::Server
{
public:
    HttpServer();
    ~HttpServer() override;

    // The request line and header lines of the request being handled on this thread.
    static QByteArray currentHead();
    // The request being handled on this thread gets no reply: its connection is reset.
    static void resetCurrentConnection();

    // Before listening.
    void setWorkerThreads(int count);
    void setHeadTimeout(std::chrono::milliseconds timeout);
    // Connections kept waiting for a whole request; past it, the one that has waited longest goes.
    void setMaxWaiting(int count);

private:
    bool process_and_close_socket(socket_t sock) override;
    bool serve(Connection &connection);
    void drain(socket_t sock, int timeoutMs) const;

    ConnectionPool::Limits m_limits;
    std::unique_ptr<ConnectionPool> m_pool;
};

} // namespace Sandbox
