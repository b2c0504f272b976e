/*
 * Judges playback progress from positions and durations. PlayedReach carries state between
 * reports: observe compares each position with the one before, and reset clears it all. The free
 * functions decide from their arguments alone.
 */
#include "features/player/data/watch_rules.h"

#include <algorithm>

void PlayedReach::observe(qint64 positionUs)
{
    const auto previous = std::exchange(m_lastSeen, positionUs);
    if (!previous)
        return;
    const qint64 step = positionUs - *previous;
    // Half a second forward counts as playback; a jump from 10 s to 40 s, or backwards, does not.
    // m_lastSeen has moved even so, and the next step is measured from the new place.
    if (step > 0 && step <= 2'000'000) {
        m_lastGood = positionUs;
        m_furthest = std::max(m_furthest, positionUs);
    }
}

void PlayedReach::seekedTo(qint64 positionUs)
{
    // m_furthest stays as it is, so a seek near the end cannot make reachedEnd true by itself.
    if (positionUs > 0)
        m_lastGood = positionUs;
}

void PlayedReach::reset()
{
    m_lastSeen.reset();
    m_furthest = 0;
    m_lastGood = 0;
}

bool PlayedReach::reachedEnd(qint64 durationUs) const
{
    if (durationUs <= 0 || m_furthest == 0)
        return false;
    // In whole seconds: 10 minutes give 60, while 42 minutes give 252, cut to 90.
    const qint64 tolerance = std::clamp<qint64>(durationUs / 10'000'000, 5, 90);
    return durationUs - m_furthest <= tolerance * 1'000'000;
}

bool shouldAutoWatch(double positionSeconds, double durationSeconds, double coveredSeconds)
{
    const qint64 d = qint64(durationSeconds);
    if (d <= 0)
        return false;
    return double(qint64(positionSeconds)) / double(d) >= 0.9 && coveredSeconds >= 0.5 * double(d);
}

bool atSeriesEnd(const std::optional<SeriesCatalogue> &catalogue, const std::optional<StreamEpisode> &episode,
                 const std::optional<QString> &seasonKey)
{
    if (!catalogue || !catalogue->lastSeasonKey || !seasonKey || !episode || !episode->isLastEpisode)
        return false;
    const auto last = catalogue->variant(*catalogue->lastSeasonKey);
    const auto current = catalogue->variant(*seasonKey);
    // Season numbers are compared, not keys, so another variant of the last season also counts.
    return last && current && last->season && current->season && *last->season == *current->season;
}

bool resumeFallbackWorthArming(double targetSeconds)
{
    return targetSeconds > 10;
}

bool resumeFallbackNeeded(double durationSeconds, double positionSeconds, bool pastStart, double resumeFloorSeconds,
                          double targetSeconds)
{
    // The limit takes in a position of exactly 5 s.
    return targetSeconds > 10 && !pastStart && resumeFloorSeconds > 0 && durationSeconds > 0
           && toMicros(positionSeconds) < 5'000'001;
}
