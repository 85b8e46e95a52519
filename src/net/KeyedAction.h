#pragma once

#include "net/HttpResult.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class HttpRequest;
class HttpUtil;

// One user action that moves points or changes the account, sent under its idempotency key
// until the server's answer to it is known. Its owner is a feature's model, so the answer is
// taken whatever has become of the screen that started it.
//
// A reply lost on the way (a time-out, a cut connection, a reply past its cap, a wait the
// owner gave up) leaves the outcome unknown: the server may have acted. The action keeps its
// key and asks again, without overlay or alert, when the network answers again: another
// request's reply or the network coming back (once between two retries), else a retry that
// waits twice as long each time. The server answers a key it knows with what it did the first
// time. A reply that reads, other than a lost session, settles the action; one that does not
// keeps the key, and the user's next try sends the same request again, not a new one.
class KeyedAction : public QObject
{
    Q_OBJECT
public:
    enum class State {
        Settled,    // no action under way, or its answer is in
        Sending,    // its request is out
        Lost,       // its reply was lost: asked again by the action itself
        Unanswered, // the reply did not read, or the session was lost: asked again by the next try
    };
    enum class Sent {
        New,   // a new action under a new key
        Again, // the last action, whose outcome is unknown, went again: the reply is its
        Busy,  // the user's last try is still out: nothing went
    };
    // The action's request as its owner states it: endpoint, parameters, overlay. Called again
    // for every send, it must state the same request each time.
    using Request = std::function<HttpRequest()>;

    // How one send of the action ended.
    struct Answer {
        // The reply, when one reached the action (nullopt: lost, or nothing that decodes).
        std::optional<HttpResult> result = {};
        // It reads: the action is settled and its outcome is this reply.
        bool settles = false;
        // The server's record has replaced ours since the action was first sent (a re-login):
        // that record may already hold the action, so nothing of the reply is booked. The
        // record is fetched again and taken whole instead.
        bool inRecord = false;
        // Sent again by the action itself, not on the user's try.
        bool byItself = false;
    };

    static constexpr int kFirstRetryMs = 2000;
    static constexpr int kLongestRetryMs = 64000;

    explicit KeyedAction(QObject *parent = nullptr);
    ~KeyedAction() override;

    Sent send(Request request);
    // The owner stops waiting for the request out: it ends as a time-out does, and the
    // action is asked again as after a lost reply.
    void giveUp();

    State state() const { return m_state; }
    // Sent, and its answer is not in: a request out, a reply lost or unreadable.
    bool outcomeUnknown() const { return m_state != State::Settled; }
    // The key of the action under way or of unknown outcome; empty once settled.
    QByteArray key() const { return m_key; }

signals:
    // Once per send, when it ends; state() then says what follows.
    void ended(const KeyedAction::Answer &answer);

private:
    void go(bool byItself);
    void replied(quint64 attempt, const HttpResult &result);
    void requestGone(quint64 attempt);
    void end(State state, const Answer &answer);
    void retryLater();
    void networkAnswered();

    Request m_request;
    QByteArray m_key;
    qint64 m_recordAtFirstSend = 0;
    State m_state = State::Settled;
    quint64 m_attempt = 0;
    bool m_byItself = false;
    bool m_heard = false;
    int m_retryMs = kFirstRetryMs;
    // The network's answer has brought a try forward since the last retry.
    bool m_woken = false;
    QPointer<HttpUtil> m_inFlight;
};
