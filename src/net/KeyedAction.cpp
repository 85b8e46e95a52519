/*
 * Drives one keyed action through its sends and retries. send() starts a new action under a fresh
 * key or resends the unsettled one, and go() builds the owner's request each time under that key
 * with a new attempt number, so callbacks of earlier attempts drop themselves. A reply reaches
 * replied(), which settles the action or marks it Unanswered. The request's destruction reaches
 * requestGone(), which marks it Lost when nothing was heard. A Lost action is retried quietly by a
 * doubling timer, or sooner by networkAnswered().
 */
#include "net/KeyedAction.h"

#include "net/HttpClient.h"
#include "net/HttpUtil.h"
#include "net/Reply.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/Reachability.h"
#include "platform/Timer.h"
#include "protocol/ApiNames.h"
#include "store/KorBusinessContext.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// The server's record as it is now, in place of ours.
void takeServerRecord()
{
    // Quiet and failing quietly, so a transport failure of the refresh shows the user nothing.
    HttpUtil::get(Api::usersRefresh)
        .quiet()
        .failingQuietly()
        .then([](const HttpResult &result) {
            const Reply::Parsed record = Reply::parseRecord(result);
            if (record.kind == Reply::Kind::Success)
                KorBusinessContext::writeServerRecord(record.object());
            else
                Log::write(u"keyed action: no record came with the refresh"_s);
        })
        .send();
}
} // namespace

KeyedAction::KeyedAction(QObject *parent)
    : QObject(parent)
{
    // Queued: a reply's own handling ends before anything goes out again.
    connect(&HttpClient::instance(), &HttpClient::answered, this, &KeyedAction::networkAnswered, Qt::QueuedConnection);
    NotificationCenter::addObserver(this, Reachability::ChangedNotification, [this](const auto &) {
        // Any state other than NotReachable counts as the network coming back.
        if (Reachability::internet().currentReachabilityStatus() != Reachability::Status::NotReachable)
            networkAnswered();
    });
}

KeyedAction::~KeyedAction() = default;

KeyedAction::Sent KeyedAction::send(Request request)
{
    // Busy only while the user's own try is still out; a quiet retry under way is replaced below.
    if (m_state == State::Sending && !m_byItself)
        return Sent::Busy;
    // An unsettled action goes again under its kept key and kept request; the request passed in is
    // dropped.
    if (outcomeUnknown()) {
        // The user's try goes as theirs (overlay, alert), in place of a quiet one under way.
        if (m_inFlight)
            m_inFlight->expire();
        go(false);
        return Sent::Again;
    }
    m_request = std::move(request);
    m_key = HttpRequest::newIdempotencyKey();
    // The server-record count at first send is the baseline that replied() compares against,
    // across every retry.
    m_recordAtFirstSend = KorBusinessContext::serverRecordCount();
    m_retryMs = kFirstRetryMs;
    m_woken = false;
    go(false);
    return Sent::New;
}

void KeyedAction::giveUp()
{
    if (m_state != State::Sending)
        return;
    const quint64 attempt = m_attempt;
    if (m_inFlight)
        m_inFlight->expire();
    // Over now, whenever the request layer lets the request go.
    requestGone(attempt);
}

void KeyedAction::go(bool byItself)
{
    // Each send gets a new attempt number; every callback compares against it and drops itself
    // once a later send has started.
    const quint64 attempt = ++m_attempt;
    m_byItself = byItself;
    m_heard = false;
    m_state = State::Sending;
    HttpRequest request = m_request();
    // A retry by the action itself shows no overlay and no failure alert.
    if (byItself)
        request.quiet().failingQuietly();
    // The reply handler belongs to the request, which can outlive the action, so it holds a
    // QPointer; the unheard handler gets this as its context and is skipped once the action is
    // gone.
    QPointer<KeyedAction> self(this);
    HttpUtil *sent = request.idempotent(m_key)
                         .then([self, attempt](const HttpResult &result) {
                             if (self)
                                 self->replied(attempt, result);
                         })
                         .orUnheard(this,
                                    [this, attempt] {
                                        // The server sent something, but nothing readable reached
                                        // the delegate: requestGone() then ends the send as
                                        // Unanswered, not Lost.
                                        if (attempt == m_attempt)
                                            m_heard = true;
                                    })
                         .send();
    m_inFlight = sent;
    // destroyed() comes after done()'s deferred delete, so after replied() or the unheard handler;
    // once replied() has ended the send, requestGone() finds the state past Sending and does
    // nothing. A request that was not sent ends at once, as Lost.
    if (sent)
        connect(sent, &QObject::destroyed, this, [this, attempt] { requestGone(attempt); });
    else
        requestGone(attempt);
}

void KeyedAction::replied(quint64 attempt, const HttpResult &result)
{
    if (attempt != m_attempt || m_state != State::Sending)
        return;
    const Reply::Parsed reply = Reply::parse(result);
    Answer answer{.result = result, .byItself = m_byItself};
    // A reply that parses and is no session error settles the action; otherwise the key stays for
    // the user's next try.
    answer.settles = reply.kind != Reply::Kind::Unparsed && !reply.isSessionError();
    if (!answer.settles) {
        end(State::Unanswered, answer);
        return;
    }
    // A changed count, e.g. 5 at first send and 6 now, means the server's record was taken since,
    // so it is fetched again.
    answer.inRecord = KorBusinessContext::serverRecordCount() != m_recordAtFirstSend;
    if (answer.inRecord) {
        Log::write(u"keyed action: answered after a record from the server; the record is fetched again"_s);
        takeServerRecord();
    }
    // Clearing the key and request makes the next send() a new action.
    m_key.clear();
    m_request = {};
    end(State::Settled, answer);
}

void KeyedAction::requestGone(quint64 attempt)
{
    if (attempt != m_attempt || m_state != State::Sending)
        return;
    // Nothing that reads came: a reply the server gave (empty, undecodable) waits for the
    // user's next try; one that never arrived may hide what the server did.
    end(m_heard ? State::Unanswered : State::Lost, {.byItself = m_byItself});
}

void KeyedAction::end(State state, const Answer &answer)
{
    m_state = state;
    m_inFlight.clear();
    if (state == State::Lost) {
        Log::write(u"keyed action: the reply was lost; it is asked again"_s);
        retryLater();
    }
    emit ended(answer);
}

void KeyedAction::retryLater()
{
    const quint64 attempt = m_attempt;
    Timer::singleShot(m_retryMs, this, [this, attempt] {
        // A send() between scheduling and firing starts a new attempt, so this retry does nothing.
        if (attempt != m_attempt || m_state != State::Lost)
            return;
        m_woken = false;
        go(true);
    });
    // Doubling happens after scheduling, so waits run 2000, 4000, 8000, 16000, 32000 and 64000 ms,
    // then stay at 64000; m_retryMs resets only when send() starts a new action.
    m_retryMs = std::min(2 * m_retryMs, kLongestRetryMs);
}

void KeyedAction::networkAnswered()
{
    // One network-triggered retry between timer retries: m_woken clears only when the timer fires
    // or a new action starts.
    if (m_state != State::Lost || m_woken)
        return;
    m_woken = true;
    go(true);
}
