#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPointer>

#include <optional>

struct HttpResult;

// The slot machine's spins, from the bet to the prize the server settled. A spin belongs to
// the games feature, not to the screen that started it: a reply is taken only by the spin
// whose request it answers, and a spin whose screen has gone is still booked, once.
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

    // Past the request layer's time-out: a request still open then is aborted.
    static int watchdogMSecs();
    // The symbol shown at least three times among the four, else -1.
    static int winningSymbol(const QList<int> &indexes);
    // "a,b,c,d", each 0 to 3; nullopt for anything else.
    static std::optional<QList<int>> parseReels(const QJsonValue &data);

    // Asks the server to draw a spin of `bet`, with a key of its own, unless a spin is under
    // way or the player's level keeps the game shut.
    Start spin(int bet);

    void attach(QObject *screen);
    // The screen goes: reels it was turning stop for good, so their prize is booked now.
    void detach(QObject *screen);
    void reelsStarted();
    void reelsStopped();

    Phase phase() const { return m_phase; }
    // The bet of the spin under way (0 when idle).
    int spinBet() const { return m_phase == Phase::Idle ? 0 : m_bet; }
    // The last draw: its reply and its reels.
    QJsonObject lastDraw() const { return m_lastDraw; }
    QList<int> lastReels() const { return m_lastReels; }

signals:
    // The draw of the spin under way, for the attached screen to turn its reels to.
    void drawn(const QList<int> &reels);
    // The spin ended without a draw; the error text of a refusal, empty for reels that cannot
    // be shown. A reply that does not parse, a failed request and the watchdog end it silently.
    void refused(const QString &errorText);
    void phaseChanged(SlotMachineModel::Phase phase);

private:
    SlotMachineModel() = default;
    void replied(quint64 serial, const HttpResult &result);
    void requestEnded(quint64 serial);
    void watchdogFired(quint64 serial);
    void setPhase(Phase phase);
    void settle();

    Phase m_phase = Phase::Idle;
    quint64 m_serial = 0;
    int m_bet = 0;
    QByteArray m_key;
    bool m_staked = false;
    // The prize of the draw under way, booked once: when the reels stop, the screen goes, or
    // at once when no screen shows it.
    std::optional<QJsonValue> m_pendingPrize;
    QJsonObject m_lastDraw;
    QList<int> m_lastReels;
    QPointer<QObject> m_screen;
};
