#pragma once

#include "SandboxFixture.h"
#include "SignedInWorld.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace Hostile {
// A reply the service should never send, by name.
struct Reply {
    const char *name;
    Sandbox::ScriptedReply reply;
    bool everywhere; // false: a few endpoints are enough (large bodies)
};

// Malformed, mistyped, huge, cut, trickling, never-ending and redirected replies.
QList<Reply> replies();

// The request ended (answered or timed out) and the event loop still runs.
bool settled();

// Every stored file parses, every archive reads back and "kUser.json" still holds the account
// with the given id. Fails the current test otherwise.
void checkStoredFiles(const QString &userId);

// Closes whatever alerts are showing by their first button.
void closeAlerts();

// One row per name and hostile reply, named "name: reply"; the large replies only for every
// largeEvery-th name. The int column "row" is the name's index. Only the running part's rows
// (TestParts.h).
void addRows(const QStringList &names, int largeEvery);

// Requests give up after 400 ms, so that a reply that never comes ends its request soon
// instead of after ten seconds. A launch resets it: pass it as the relaunch's settings.
void quickTimeouts();
// The reply never completes (held, trickled, endless, or shorter than it says it is): only the
// request's deadline ends it.
bool endsByDeadline(const Sandbox::ScriptedReply &reply);
// The time-outs for the requests that meet the hostile reply: 150 ms when only the deadline
// ends it, so that the wait for it is short; else those of quickTimeouts().
void timeoutsFor(const Sandbox::ScriptedReply &hostile);

// A started world with quick time-outs; null when it did not start.
std::unique_ptr<SignedInWorld> startWorld(SignedInWorld::Account account = SignedInWorld::Account::Member);

// The application takes the reply as a settled answer: a 200 in time whose body is valid UTF-8
// and JSON, an array or an object without "error".
bool isSuccess(const Sandbox::ScriptedReply &reply);

// The account at that level with that many points available, on the server and in the stored
// record alike (a re-login finds what was stored).
bool setBalance(SignedInWorld &world, qint64 level, qint64 points);

// A request a user makes through a form or a tap, and what must hold whatever comes back.
struct FormAction {
    using Step = std::function<bool(SignedInWorld &)>;
    QString endpoint;
    SignedInWorld::Account account = SignedInWorld::Account::Member;
    // Opens the screen and arranges what the request needs.
    Step prepare;
    // The taps and typing that send it.
    Step send;
    // How it goes out again after a failure; none: send once more.
    Step again = {};
    // The answer to that; none: the server's own.
    std::optional<Sandbox::ScriptedReply> good = std::nullopt;
    // Further checks after the hostile reply (told whether it counted as a success) and after
    // the request went out again.
    std::function<void(SignedInWorld &, bool success)> afterReply = {};
    std::function<void(SignedInWorld &)> afterRetry = {};
};

// Sends the action once with the hostile reply and checks: the request ended, the event loop
// still runs, the stored files hold the account, no points were gained, a failure changed
// nothing stored (beyond what a re-login fetched), the session still holds; then, on a failure,
// that the user can send it again. Fails the current test otherwise.
void checkFormAction(SignedInWorld &world, const FormAction &action, const Sandbox::ScriptedReply &hostile);

// The suites of forms and taps: every hostile reply against each action, in a world of its
// own. Rows are named by the label (when given) and the endpoint.
class FormSuite : public QObject
{
    Q_OBJECT
public:
    FormSuite(QList<FormAction> actions, int largeEvery, QStringList labels = {});
    ~FormSuite() override;

protected:
    // Runs once the action's world has started, before the action.
    virtual void beforeAction(int row);

private slots:
    void cleanup();
    void reply_data();
    void reply();

private:
    QList<FormAction> m_actions;
    int m_largeEvery;
    QStringList m_labels;
    std::unique_ptr<SignedInWorld> m_world;
};
// A request a screen sends as the user opens it: its endpoint, the tab it is on, and the
// user's steps from the tabs that open it, the tap on the tab included (false when a step
// could not be taken).
struct Opening {
    QString endpoint;
    int tab;
    std::function<bool(SignedInWorld &)> open;
};

// The suites of openings: every hostile reply against each opening of the table.
class OpeningSuite : public QObject
{
    Q_OBJECT
public:
    explicit OpeningSuite(QList<Opening> openings);
    ~OpeningSuite() override;

private slots:
    void init();
    void cleanup();
    void reply_data();
    void reply();

private:
    QList<Opening> m_openings;
    std::unique_ptr<SignedInWorld> m_world;
};

// With every reply of the opening's endpoint hostile, opens the screen and checks that the
// request ended, the event loop still runs and the stored files hold; then, with the service
// itself answering again and the alerts closed, that the tab goes back to its root and the
// tab bar still switches tabs. Fails the current test otherwise.
void checkOpening(SignedInWorld &world, const Opening &opening, const Sandbox::ScriptedReply &hostile);
} // namespace Hostile
