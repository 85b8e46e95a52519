#pragma once

#include "net/KeyedAction.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPointer>

#include <optional>

// The slot machine's spins, from the bet to the prize the server settled. A spin belongs to
// the games feature, not to the screen that started it: a reply is taken only by the spin
// whose request it answers, and a spin whose screen has gone is still booked, once.
//
// A spin whose reply was lost (a time-out, a cut connection) may have been settled by the
// server: it keeps its key and is asked for again (KeyedAction) until the server's answer is
// in, which then plays and is booked as any draw. Until then a start asks for that spin again,
// with its bet, rather than starting another.
//
// A screen that shows the spins attaches itself. For drawn() it turns its reels and reports
// their start (the stake leaves the record) and their stop (the prize joins it). A draw with
// no screen attached, or one the screen does not turn, is booked whole at once.
class SlotMachineModel : public QObject
{
    Q_OBJECT
public:
    enum class Phase { Idle, Requested, Turning };
    enum class Start { Sent, Busy, Locked };

    static constexpr int kReelCount = 4;
    // The game opens above this level.
    static constexpr qint64 kLockedLevel = 1;

    static SlotMachineModel &sharedInstance();
    ~SlotMachineModel() override;

    // Past the request layer's time-out: a request still open then is given up, as lost.
    static int watchdogMSecs();
    // The symbol shown at least three times among the four, else -1.
    static int winningSymbol(const QList<int> &indexes);
    // "a,b,c,d", each 0 to 3; nullopt for anything else.
    static std::optional<QList<int>> parseReels(const QJsonValue &data);

    // Asks the server to draw a spin of `bet`, with a key of its own, unless a spin is under
    // way or the player's level keeps the game shut. While the last spin's outcome is unknown
    // it is that spin that is asked for again.
    Start spin(int bet);

    void attach(QObject *screen);
    // The screen goes: reels it was turning stop for good, so their prize is booked now.
    void detach(QObject *screen);
    void reelsStarted();
    void reelsStopped();

    Phase phase() const { return m_phase; }
    // The bet of the spin under way (0 when idle).
    int spinBet() const { return m_phase == Phase::Idle ? 0 : m_bet; }
    // A spin was sent and the server's answer to it is not known yet.
    bool outcomeUnknown() const { return m_action.outcomeUnknown(); }
    // The key its requests carry: the spin under way's, or the one of unknown outcome.
    QByteArray spinKey() const { return m_action.key(); }
    // The last draw: its reply and its reels.
    QJsonObject lastDraw() const { return m_lastDraw; }
    QList<int> lastReels() const { return m_lastReels; }

signals:
    // The draw of the spin under way, for the attached screen to turn its reels to.
    void drawn(const QList<int> &reels);
    // The spin ended without a draw; the error text of a refusal, empty for reels that cannot
    // be shown. A reply that does not parse, a failed request and the watchdog end it silently.
    // A refusal that comes when the spin is asked for again is told as well.
    void refused(const QString &errorText);
    void phaseChanged(SlotMachineModel::Phase phase);

private:
    SlotMachineModel();
    void ended(const KeyedAction::Answer &answer);
    void drew(const HttpResult &result, bool book);
    void watchdogFired(quint64 serial);
    void setPhase(Phase phase);
    void settle();

    Phase m_phase = Phase::Idle;
    quint64 m_serial = 0;
    int m_bet = 0;
    KeyedAction m_action;
    bool m_staked = false;
    // False for a draw the server's record already holds (KeyedAction::Answer::inRecord).
    bool m_book = true;
    // The prize of the draw under way, booked once: when the reels stop, the screen goes, or
    // at once when no screen shows it.
    std::optional<QJsonValue> m_pendingPrize;
    QJsonObject m_lastDraw;
    QList<int> m_lastReels;
    QPointer<QObject> m_screen;
};
