#pragma once

#include "net/KeyedAction.h"

#include <QJsonObject>
#include <QObject>

// The draws of a shake lottery, the free one of the day or the paid ones, from the shake to the
// prize booked and announced. A draw belongs to the games feature, not to the screen that was
// shaken: its prize is booked once whatever has become of the screen and announced 2 s later.
// A draw whose reply was lost may have been settled by the server: it is asked for again under
// its key (KeyedAction) until the server's answer is in, and a shake meanwhile asks for that
// draw again rather than drawing anew.
class ShakeLottery : public QObject
{
    Q_OBJECT
public:
    static constexpr int kRewardDelayMs = 2000;

    static ShakeLottery &freeDraws();
    static ShakeLottery &paidDraws();
    ~ShakeLottery() override;

    // Asks the server for a draw; false while a draw's request is out.
    bool draw();
    bool outcomeUnknown() const { return m_action.outcomeUnknown(); }
    // The key the draw's requests carry: the one under way's, or the one of unknown outcome.
    QByteArray drawKey() const { return m_action.key(); }

    // The free lottery's alert message for a reply's "point": the table's prizes, else empty.
    static QString prizeMessage(const QString &point);

signals:
    // A reply that drew nothing (a refusal, a lost session, one that does not read), for the
    // screen that was shaken to tell, or to log in again.
    void notDrawn(const HttpResult &result);
    // The user confirmed a prize's alert.
    void prizeConfirmed();

private:
    enum class Kind { Free, Paid };
    explicit ShakeLottery(Kind kind);
    void ended(const KeyedAction::Answer &answer);
    void announce(const QJsonObject &prize);

    Kind m_kind;
    KeyedAction m_action;
};
