#pragma once

#include "SandboxFixture.h"

#include <QList>
#include <QString>

#include <functional>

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

// A request a screen sends as the user opens it: its endpoint, the tab it is on, and the
// user's steps from the tabs that open it, the tap on the tab included (false when a step
// could not be taken).
struct Opening {
    QString endpoint;
    int tab;
    std::function<bool(SignedInWorld &)> open;
};

// One row per opening and reply, named "endpoint: reply", the large replies for every fourth
// opening only; the int column "opening" is the opening's index.
void addRows(const QList<Opening> &openings);

// With every reply of the opening's endpoint hostile, opens the screen and checks that the
// request ended, the event loop still runs and the stored files hold; then, with the service
// itself answering again and the alerts closed, that the tab goes back to its root and the
// tab bar still switches tabs. Fails the current test otherwise.
void checkOpening(SignedInWorld &world, const Opening &opening, const Sandbox::ScriptedReply &hostile);
} // namespace Hostile
