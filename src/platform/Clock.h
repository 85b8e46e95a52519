/*
 * Declares a wall clock whose static accessors go through a virtual nowMSecs, and MockClock, which
 * returns a time that tests set and advance by hand.
 */
#pragma once

#include <QtGlobal>
#include <memory>

// Wall-clock time. Tests install a MockClock.
class Clock
{
public:
    virtual ~Clock() = default;

    static qint64 currentMSecsSinceEpoch();
    static qint64 currentSecsSinceEpoch();

    // Takes ownership; nullptr restores the system clock.
    static void setInstance(std::unique_ptr<Clock> clock);

protected:
    virtual qint64 nowMSecs() const;
};

class MockClock : public Clock
{
public:
    explicit MockClock(qint64 msecs)
        : m_msecs(msecs)
    {
    }
    void setMSecs(qint64 msecs) { m_msecs = msecs; }
    // Seconds are turned into milliseconds, so advanceSecs(2) adds 2000.
    void advanceSecs(qint64 secs) { m_msecs += secs * 1000; }
    void advanceMSecs(qint64 msecs) { m_msecs += msecs; }

protected:
    qint64 nowMSecs() const override { return m_msecs; }

private:
    qint64 m_msecs;
};
