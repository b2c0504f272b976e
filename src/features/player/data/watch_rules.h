#pragma once

#include "core/stream/stream_catalogue.h"

#include <QString>

#include <optional>

// How far the viewer really got in one playback: jumps (seeks, skips) extend nothing, only
// steps of normal playback do. Positions in microseconds.
class PlayedReach
{
public:
    void observe(qint64 positionUs);
    void seekedTo(qint64 positionUs);
    void reset();
    // The furthest natural position lies within a tenth of the duration of its end (at least
    // 5 s, at most 90 s).
    bool reachedEnd(qint64 durationUs) const;

    std::optional<qint64> lastSeen() const { return m_lastSeen; }
    qint64 furthest() const { return m_furthest; }
    qint64 lastGood() const { return m_lastGood; }

private:
    std::optional<qint64> m_lastSeen;
    qint64 m_furthest = 0;
    qint64 m_lastGood = 0;
};

inline qint64 toMicros(double seconds)
{
    return qint64(seconds * 1'000'000.0);
}

// At least 90 % in and at least half of the title seen.
bool shouldAutoWatch(double positionSeconds, double durationSeconds, double coveredSeconds);
// The episode is the last of its season, and that season is the catalogue's last (any variant).
bool atSeriesEnd(const std::optional<SeriesCatalogue> &catalogue, const std::optional<StreamEpisode> &episode,
                 const std::optional<QString> &seasonKey);
bool resumeFallbackWorthArming(double targetSeconds);
bool resumeFallbackNeeded(double durationSeconds, double positionSeconds, bool pastStart, double resumeFloorSeconds,
                          double targetSeconds);

inline constexpr qint64 kCoverageBucketUs = 5'000'000;
