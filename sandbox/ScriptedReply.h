#pragma once

#include "sandbox/ReplyGate.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <optional>

namespace Sandbox {

// A reply a test puts in place of an endpoint's own answer:
//   ScriptedReply::json(R"({"error":"session_error"})").withStatus(401).always()
//   ScriptedReply::json("{}").heldBy(gate) // answers once the test calls gate.open()
struct ScriptedReply {
    static constexpr int kAlways = -1;

    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers; // sent as given, after the defaults
    QByteArray body;                              // any bytes, also none or invalid UTF-8
    std::optional<ReplyGate> gate;                // answers once it is open
    int times = 1;                                // answers this many requests; kAlways for all
    bool endpointRuns = false;                    // the endpoint still runs, its answer is dropped
    bool dropsConnection = false;                 // no reply at all: the connection is reset
    int trickleBytes = 0;                         // > 0: the body goes out this many bytes at a time
    int trickleEveryMs = 0;                       // ...one write every this many ms
    bool endless = false;                         // the body repeats without end, chunked

    // A JSON body with "Content-Type: application/json;charset=UTF-8".
    static ScriptedReply json(const QByteArray &body);
    // Any bytes; no Content-Type unless withHeader() adds one.
    static ScriptedReply raw(const QByteArray &body);

    ScriptedReply withStatus(int code) const;
    ScriptedReply withHeader(const QByteArray &name, const QByteArray &value) const;
    // The reply waits at the gate until the test opens it (or the server stops).
    ScriptedReply heldBy(const ReplyGate &gate) const;
    ScriptedReply repeated(int n) const;
    ScriptedReply always() const;
    // The head goes out at once, then the body `bytes` at a time, one write every `everyMs`: a
    // connection held open by a server that writes slowly.
    ScriptedReply withTrickle(int bytes, int everyMs) const;
    // A chunked body that never ends: the body over and over (trickled too when asked), until
    // the client goes away or the server stops.
    ScriptedReply endlessChunked() const;
    // The endpoint handles the request as usual (its effects stay) and this reply goes out in
    // place of its answer: the client never sees what the server did.
    ScriptedReply afterEndpointRuns() const;
    // The endpoint acts, then the connection is reset before any byte of its reply is sent:
    // the server did the work and the client lost the answer.
    static ScriptedReply lostAfterEndpointRuns();
};

} // namespace Sandbox
