/*
 * Builds scripted replies. json and raw start from a default reply, and each with-style method
 * returns a changed copy, so calls chain and one base reply can seed several variants.
 */
#include "sandbox/ScriptedReply.h"

namespace Sandbox {

ScriptedReply ScriptedReply::json(const QByteArray &body)
{
    ScriptedReply r;
    r.body = body;
    // An ordinary header entry: a later withHeader("Content-Type", …) appends a second entry
    // rather than replacing this one.
    r.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json;charset=UTF-8")));
    return r;
}

ScriptedReply ScriptedReply::raw(const QByteArray &body)
{
    ScriptedReply r;
    r.body = body;
    return r;
}

ScriptedReply ScriptedReply::withStatus(int code) const
{
    ScriptedReply r = *this;
    r.status = code;
    return r;
}

ScriptedReply ScriptedReply::withHeader(const QByteArray &name, const QByteArray &value) const
{
    ScriptedReply r = *this;
    r.headers.append(qMakePair(name, value));
    return r;
}

ScriptedReply ScriptedReply::heldBy(const ReplyGate &gate) const
{
    ScriptedReply r = *this;
    r.gate = gate;
    return r;
}

ScriptedReply ScriptedReply::repeated(int n) const
{
    ScriptedReply r = *this;
    r.times = n;
    return r;
}

ScriptedReply ScriptedReply::always() const { return repeated(kAlways); }

ScriptedReply ScriptedReply::withTrickle(int bytes, int everyMs) const
{
    ScriptedReply r = *this;
    r.trickleBytes = bytes;
    r.trickleEveryMs = everyMs;
    return r;
}

ScriptedReply ScriptedReply::endlessChunked() const
{
    ScriptedReply r = *this;
    r.endless = true;
    return r;
}

ScriptedReply ScriptedReply::afterEndpointRuns() const
{
    ScriptedReply r = *this;
    r.endpointRuns = true;
    return r;
}

// Status and body keep their defaults (200, empty); they are never written because the connection
// is reset before the reply goes out.
ScriptedReply ScriptedReply::lostAfterEndpointRuns()
{
    ScriptedReply r;
    r.endpointRuns = true;
    r.dropsConnection = true;
    return r;
}

} // namespace Sandbox
