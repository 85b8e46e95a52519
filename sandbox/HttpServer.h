#pragma once

#include <httplib.h>

#include <QByteArray>
#include <atomic>

namespace Sandbox {

// cpp-httplib's server, reading each connection through a stream of our own so that the
// handlers can see the request head exactly as it arrived (header order included); it
// also stops at once instead of letting idle keep-alive connections run out.
class HttpServer : public httplib::Server
{
public:
    HttpServer();

    // The request line and header lines of the request being handled on this thread.
    static QByteArray currentHead();

    void setWorkerThreads(int count);

private:
    bool process_and_close_socket(socket_t sock) override;
};

} // namespace Sandbox
