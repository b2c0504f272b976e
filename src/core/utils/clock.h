#pragma once

#include <QDateTime>
#include <QtGlobal>

// Wall and monotonic time behind one seam, so ages, expiries and "daily" are driven by tests
// instead of sleeps.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;          // wall time, UTC
    virtual qint64 nowMs() const = 0;           // wall time, ms since the epoch
    virtual qint64 monotonicMs() const = 0;     // never jumps; only differences mean anything

    // The process-wide clock; tests may swap in a TestClock for the whole run.
    static Clock &system();
    static void setSystem(Clock *clock); // nullptr restores the real one
};

class SystemClock final : public Clock
{
public:
    QDateTime now() const override;
    qint64 nowMs() const override;
    qint64 monotonicMs() const override;
};

// A clock that only moves when told.
class TestClock final : public Clock
{
public:
    explicit TestClock(qint64 startMs = 1'767'225'600'000) : m_wallMs(startMs) {}
    QDateTime now() const override { return QDateTime::fromMSecsSinceEpoch(m_wallMs, Qt::UTC); }
    qint64 nowMs() const override { return m_wallMs; }
    qint64 monotonicMs() const override { return m_monoMs; }

    void advance(qint64 ms)
    {
        m_wallMs += ms;
        m_monoMs += ms;
    }
    void setWall(qint64 ms) { m_wallMs = ms; } // a wall-clock jump; monotonic time stays

private:
    qint64 m_wallMs;
    qint64 m_monoMs = 0;
};
