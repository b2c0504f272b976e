/*
 * Hands out the process-wide clock, the real one unless a replacement is set.
 */
#include "core/utils/clock.h"

#include <QElapsedTimer>

namespace {
Clock *g_override = nullptr;
}

Clock &Clock::system()
{
    static SystemClock real;
    return g_override ? *g_override : real;
}

void Clock::setSystem(Clock *clock)
{
    // Not owned: the clock must stay alive while it is set.
    g_override = clock;
}

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTimeUtc();
}

qint64 SystemClock::nowMs() const
{
    return QDateTime::currentMSecsSinceEpoch();
}

qint64 SystemClock::monotonicMs() const
{
    // Starts on the first call, so readings count from there.
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}
