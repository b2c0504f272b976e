#pragma once

#include <QHash>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class Clock;

// Moments that hurt viewing or downloading (a refused claim, a stall, no picture, a window that
// never painted) as warnings of the error box: scrubbed of addresses and tokens, and at most one
// report per area, kind and detail every two minutes.
class QoeFault
{
public:
    static constexpr qint64 kThrottleMs = 120'000;

    // Where a fault goes: (error text, context, severity). The default is ErrorBox::record.
    using Sink = std::function<void(const QString &error, const QString &context, int severity)>;

    // clock nullptr: Clock::system() at each call.
    explicit QoeFault(Clock *clock = nullptr, Sink sink = {});

    static QoeFault &instance();
    // kind and area in snake case ("stream_stall", "player"). Never fails.
    static void record(const QString &kind, const QString &area, const std::optional<QString> &detail = {});

    // "retry_after=none", "=short" (whole seconds up to 30), "=medium", "=long" (over 300).
    static QString retryAfterClass(std::optional<std::chrono::milliseconds> retryAfter);
    // Web addresses become "[url]", runs of 24 or more token characters "[redacted]".
    static QString scrub(const QString &detail);

    void report(const QString &kind, const QString &area, const std::optional<QString> &detail = {});

private:
    Clock *m_clock;
    Sink m_sink;
    QHash<QString, qint64> m_lastByKey; // fault key to the monotonic time of its last report
};
