/*
 * Runs one slot-machine spin at a time through the phases Idle, Requested, Turning and back to
 * Idle. spin() sends the bet through the KeyedAction and arms a watchdog; ended() hands any answer
 * to drew(), which checks the reels, stores the draw and either lets the attached screen turn its
 * reels or settles at once. The screen's reelsStarted(), reelsStopped() and detach() lead to
 * settle(), which debits the stake and books the prize at most once each per draw, and books
 * nothing for a draw already in the server's record.
 */
#include "games/SlotMachineModel.h"

#include "net/HttpUtil.h"
#include "net/Reply.h"
#include "platform/Log.h"
#include "platform/Singletons.h"
#include "platform/Timer.h"
#include "protocol/ApiNames.h"
#include "protocol/ReplyFields.h"
#include "store/AppConfig.h"
#include "store/JsonValue.h"
#include "store/RewardBooking.h"
#include "store/UserRecord.h"

#include <memory>

using namespace Qt::StringLiterals;

SlotMachineModel &SlotMachineModel::sharedInstance()
{
    static std::unique_ptr<SlotMachineModel> model;
    if (!model) {
        model.reset(new SlotMachineModel);
        Singletons::onReset([] { model.reset(); });
    }
    return *model;
}

SlotMachineModel::SlotMachineModel() { connect(&m_action, &KeyedAction::ended, this, &SlotMachineModel::ended); }

SlotMachineModel::~SlotMachineModel() = default;

// For example a request time-out of 30000 ms gives a watchdog of 35000 ms.
int SlotMachineModel::watchdogMSecs() { return AppConfig::instance().requestTimeoutMs + 5000; }

// Checks each three-of-four combination: the first test covers reels 0, 1 with 2 or 3, the next
// two cover 0, 2, 3 and 1, 2, 3. For {2,1,2,2} the second test returns 2; {1,2,3,1} returns -1.
int SlotMachineModel::winningSymbol(const QList<int> &s)
{
    if (s.size() != kReelCount)
        return -1;
    if (s[0] == s[1] && (s[0] == s[2] || s[0] == s[3]))
        return s[0];
    if (s[0] == s[2] && s[0] == s[3])
        return s[0];
    if (s[1] == s[2] && s[1] == s[3])
        return s[1];
    return -1;
}

// Parts are trimmed, so " 1, 3,0 ,2" gives {1,3,0,2}; "1,4,0,2", "1,2,3" and "12,0,1,2" give
// nullopt.
std::optional<QList<int>> SlotMachineModel::parseReels(const QJsonValue &data)
{
    if (!data.isString())
        return std::nullopt;
    const QStringList parts = data.toString().split(u',');
    if (parts.size() != kReelCount)
        return std::nullopt;
    QList<int> reels;
    for (const QString &part : parts) {
        const QString digit = part.trimmed();
        if (digit.size() != 1 || digit.at(0) < u'0' || digit.at(0) > u'3')
            return std::nullopt;
        reels << digit.at(0).digitValue();
    }
    return reels;
}

SlotMachineModel::Start SlotMachineModel::spin(int bet)
{
    if (m_phase != Phase::Idle) {
        Log::write(u"slot machine: a spin is under way"_s);
        return Start::Busy;
    }
    // Levels 1 and below get Locked; only level 2 and up can spin.
    if (UserRecord::reloaded().level() <= kLockedLevel)
        return Start::Locked;
    // The spin of unknown outcome goes again as it went first: its bet under its key.
    const int asked = m_action.outcomeUnknown() ? m_bet : bet;
    m_action.send([asked] {
        HttpRequest request = HttpUtil::post(Api::usersYaoyaole);
        request.cancellable().with({{Param::point, JsonValue::formatInt(asked)}});
        return request;
    });
    m_bet = asked;
    // The serial ties the watchdog to this spin: a later spin increments it, so an earlier spin's
    // timer finds a mismatch and does nothing.
    const quint64 serial = ++m_serial;
    setPhase(Phase::Requested);
    Timer::singleShot(watchdogMSecs(), this, [this, serial] { watchdogFired(serial); });
    return Start::Sent;
}

void SlotMachineModel::ended(const KeyedAction::Answer &answer)
{
    // One request at a time, and none while the reels turn: an answer is the spin's.
    if (answer.result) {
        // The stake and prize are booked only for a draw that the server's record does not already
        // hold.
        drew(*answer.result, !answer.inRecord);
        return;
    }
    // Lost (asked again later) or empty: the machine is free again.
    setPhase(Phase::Idle);
}

void SlotMachineModel::drew(const HttpResult &result, bool book)
{
    const Reply::Parsed reply = Reply::parse(result);
    if (reply.kind == Reply::Kind::Unparsed) {
        Log::write(u"slot machine: reply ignored"_s);
        setPhase(Phase::Idle);
        return;
    }
    if (reply.kind == Reply::Kind::Error) {
        setPhase(Phase::Idle);
        emit refused(reply.errorText);
        return;
    }
    const QJsonObject object = reply.object();
    const auto reels = parseReels(object.value(ReplyField::data));
    if (!reels) {
        Log::write(u"slot machine: the reply's reels are unusable"_s);
        setPhase(Phase::Idle);
        // The empty text is how listeners tell unusable reels from a refusal.
        emit refused(QString());
        return;
    }
    m_lastDraw = object;
    m_lastReels = *reels;
    // A new draw: no stake taken yet, and its prize waits in m_pendingPrize until settle().
    m_staked = false;
    m_book = book;
    m_pendingPrize = object.value(ReplyField::point);
    setPhase(Phase::Turning);
    // Handlers of drawn() may call reelsStarted() or reelsStopped() before emit returns; the check
    // below then finds the stake taken or the phase back at Idle and settles nothing more.
    if (m_screen)
        emit drawn(m_lastReels);
    // No screen turned the reels: the server has settled the spin, so the record follows now.
    if (m_phase == Phase::Turning && !m_staked)
        settle();
}

void SlotMachineModel::watchdogFired(quint64 serial)
{
    // A timer from an earlier spin, or one whose reply has already come, does nothing.
    if (serial != m_serial || m_phase != Phase::Requested)
        return;
    Log::write(u"slot machine: no reply, the spin is asked for again later"_s);
    m_action.giveUp();
}

void SlotMachineModel::attach(QObject *screen) { m_screen = screen; }

void SlotMachineModel::detach(QObject *screen)
{
    // A detach from a screen that is no longer the attached one is ignored.
    if (m_screen != screen)
        return;
    m_screen.clear();
    if (m_pendingPrize)
        settle();
}

void SlotMachineModel::reelsStarted()
{
    // The stake leaves the record once per draw; a repeated start, or one outside Turning, is
    // ignored.
    if (m_phase != Phase::Turning || m_staked)
        return;
    m_staked = true;
    if (m_book)
        RewardBooking::debitStake(m_bet);
}

void SlotMachineModel::reelsStopped()
{
    if (m_phase == Phase::Turning)
        settle();
}

// Each step is guarded, so a second call books nothing more; with m_book false both bookings are
// skipped but the state is still cleared and the machine returns to Idle.
void SlotMachineModel::settle()
{
    if (!m_staked) {
        m_staked = true;
        if (m_book)
            RewardBooking::debitStake(m_bet);
    }
    if (m_pendingPrize) {
        if (m_book)
            RewardBooking::bookRewardWithoutTask(*m_pendingPrize);
        m_pendingPrize.reset();
    }
    setPhase(Phase::Idle);
}

void SlotMachineModel::setPhase(Phase phase)
{
    // phaseChanged is emitted only on an actual change.
    if (m_phase == phase)
        return;
    m_phase = phase;
    emit phaseChanged(phase);
}
