#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

namespace Sandbox {

// A reply a test puts in place of an endpoint's own answer:
//   ScriptedReply::json(R"({"error":"session_error"})").withStatus(401).withDelay(200).always()
struct ScriptedReply {
    static constexpr int kAlways = -1;

    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers; // sent as given, after the defaults
    QByteArray body;                              // any bytes, also none or invalid UTF-8
    int delayMs = 0;                              // wait before answering
    int times = 1;                                // answers this many requests; kAlways for all
    bool endpointRuns = false;                    // the endpoint still runs, its answer is dropped
    bool dropsConnection = false;                 // no reply at all: the connection is reset

    // A JSON body with "Content-Type: application/json;charset=UTF-8".
    static ScriptedReply json(const QByteArray &body);
    // Any bytes; no Content-Type unless withHeader() adds one.
    static ScriptedReply raw(const QByteArray &body);

    ScriptedReply withStatus(int code) const;
    ScriptedReply withHeader(const QByteArray &name, const QByteArray &value) const;
    ScriptedReply withDelay(int ms) const;
    ScriptedReply repeated(int n) const;
    ScriptedReply always() const;
    // The endpoint handles the request as usual (its effects stay) and this reply goes out in
    // place of its answer: the client never sees what the server did.
    ScriptedReply afterEndpointRuns() const;
    // The endpoint acts, then the connection is reset before any byte of its reply is sent:
    // the server did the work and the client lost the answer.
    static ScriptedReply lostAfterEndpointRuns();
};

} // namespace Sandbox
