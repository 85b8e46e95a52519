#pragma once

#include "SandboxFixture.h"

#include <QList>
#include <QString>

class SignedInWorld;

namespace Hostile {
// A reply the service should never send, by name.
struct Reply {
    const char *name;
    Sandbox::ScriptedReply reply;
    bool everywhere; // false: a few endpoints are enough (large bodies)
};

// Malformed, mistyped, huge, cut, never-ending and redirected replies.
QList<Reply> replies();

// The request ended (answered or timed out) and the event loop still runs.
bool settled();

// Every stored file parses, every archive reads back and "kUser.json" still holds the account
// with the given id. Fails the current test otherwise.
void checkStoredFiles(const QString &userId);

// Closes whatever alerts are showing by their first button.
void closeAlerts();
} // namespace Hostile
