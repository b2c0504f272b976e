/*
 * Turns periodic playback readings into recovery decisions and leaves carrying them out to the
 * caller. StallMonitor and PictureMonitor keep counters between ticks, and both stay silent after
 * giving up until reset. The A/V sync and message functions keep no state, so the caller holds the
 * current correction and passes it in. parseAvSync prepares the number that decideAvSync judges.
 */
#include "features/player/data/playback_health.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr qint64 kSecondUs = 1'000'000;
constexpr qint64 kStarvedAheadMs = 2000;
// Reached in steps of kTickSeconds: the eighth frozen tick, at 32 s, is the first to pass 30. The
// 12 s below are reached exactly on the third stalled tick.
constexpr int kFrozenActSeconds = 30;
constexpr int kStalledActSeconds = 12;
constexpr qint64 kReconnectProgressUs = 60 * kSecondUs;

} // namespace

StallAction StallMonitor::tick(qint64 bufferUs, qint64 durationUs, bool playing, qint64 positionUs, bool streaming)
{
    if (m_gaveUp)
        return StallAction::None;
    if (!playing) {
        m_stalledSeconds = 0;
        m_frozenSeconds = 0;
        // The position is followed during a pause too, so standing still there is not counted
        // after playback resumes.
        m_lastPosition = positionUs;
        return StallAction::None;
    }
    if (durationUs <= 0) {
        m_stalledSeconds = 0;
        m_lastPosition = positionUs;
        return StallAction::None;
    }
    if (positionUs != m_lastPosition) {
        m_lastPosition = positionUs;
        m_stalledSeconds = 0;
        m_frozenSeconds = 0;
        // One reconnect is allowed per stretch of trouble. After a reconnect at 100 s, reaching
        // 160 s earns the next one; until then another dead link means a lost connection.
        if (m_reconnected && positionUs - m_reconnectPosition >= kReconnectProgressUs)
            m_reconnected = false;
        return StallAction::None;
    }

    // Truncated toward zero, so a buffer end a hair behind the position still counts as less.
    const qint64 aheadMs = (bufferUs - positionUs) / 1000;
    // Within the last second of the file a short buffer is normal, so it does not count as
    // starved. With 600 s in total, position 100 s and buffer end 101.5 s, 1500 ms are ahead and
    // the stream is starved.
    const bool starved = streaming && bufferUs < durationUs - kSecondUs && aheadMs < kStarvedAheadMs;
    if (starved) {
        m_stalledSeconds = 0;
        // Data still arrives, however slowly, so the link is alive and the count starts over.
        if (bufferUs != m_lastBufferEnd) {
            m_lastBufferEnd = bufferUs;
            m_frozenSeconds = 0;
            return StallAction::None;
        }
        m_frozenSeconds += kTickSeconds;
        if (m_frozenSeconds < kFrozenActSeconds)
            return StallAction::None;
        // Cleared before answering, so the next answer needs a full new wait.
        m_frozenSeconds = 0;
        if (m_reconnected)
            return StallAction::LostConnection;
        m_reconnected = true;
        m_reconnectPosition = positionUs;
        return StallAction::Reconnect;
    }

    // Enough data is buffered, or it is not a stream, so the standstill is charged to decoding and
    // not to the link.
    m_frozenSeconds = 0;
    m_stalledSeconds += kTickSeconds;
    if (m_stalledSeconds < kStalledActSeconds)
        return StallAction::None;
    m_stalledSeconds = 0;
    // GiveUp is reached only if the caller reports its retry through markSoftwareTried; without
    // that, RetrySoftware is answered again after three more stalled ticks.
    if (m_softwareTried) {
        m_gaveUp = true;
        return StallAction::GiveUp;
    }
    return StallAction::RetrySoftware;
}

// Skips the waiting time, since the end is already reported, but spends the same single reconnect
// as a frozen buffer does in tick.
StallAction StallMonitor::deadEnd(qint64 positionUs)
{
    if (m_gaveUp)
        return StallAction::None;
    m_stalledSeconds = 0;
    m_frozenSeconds = 0;
    return reconnectOrLose(positionUs);
}

StallAction StallMonitor::reconnectOrLose(qint64 positionUs)
{
    if (m_reconnected)
        return StallAction::LostConnection;
    m_reconnected = true;
    m_reconnectPosition = positionUs;
    return StallAction::Reconnect;
}

void StallMonitor::markSoftwareTried()
{
    m_softwareTried = true;
    m_stalledSeconds = 0;
    // A position that playback does not have, so the next playing tick of known duration sees
    // movement and the software decoder starts with clear counters.
    m_lastPosition = -kSecondUs;
}

void StallMonitor::reset()
{
    *this = StallMonitor{};
}

PictureAction PictureMonitor::tick(bool decoderFailed, bool pictureShown, bool playing, qint64 positionMs,
                                   bool softwareDecode, bool softwareRender, bool userPaused,
                                   std::optional<int> videoWidth)
{
    // One shown picture settles the matter until reset.
    if (m_pictureSeen || m_gaveUp)
        return PictureAction::None;
    if (pictureShown) {
        m_pictureSeen = true;
        return PictureAction::None;
    }
    // The baseline moves along without adding blind time, so a seek made while paused is not
    // counted on resuming.
    if (!playing || userPaused) {
        m_lastPositionMs = positionMs;
        return PictureAction::None;
    }
    // -1 means there is no baseline yet, so the first tick only sets one. From 10'000 to 14'000
    // adds 4'000 ms; a jump on to 60'000 adds nothing.
    if (m_lastPositionMs >= 0) {
        // A jump backwards or of more than 30 s is a seek, not played time.
        const qint64 step = positionMs - m_lastPositionMs;
        if (step > 0 && step <= 30'000)
            m_blindMs += step;
    }
    m_lastPositionMs = positionMs;

    // A reported decoder failure is evidence enough to act sooner.
    const qint64 threshold = decoderFailed ? 3000 : 8000;
    if (m_blindMs < threshold)
        return PictureAction::None;

    // The last decoding option depends on what already runs: with software decoding on, only
    // giving up is left. A known width means frames were decoded, so rendering in software is
    // tried first.
    const auto decodeOrGiveUp = softwareDecode ? PictureAction::GiveUp : PictureAction::RetrySoftwareDecode;
    PictureAction action;
    if (!videoWidth || *videoWidth < 1)
        action = decodeOrGiveUp; // nothing was decoded
    else
        action = softwareRender ? decodeOrGiveUp : PictureAction::RetrySoftwareRender; // decoded, never shown

    if (action == PictureAction::GiveUp)
        m_gaveUp = true;
    // insert reports false for an action already answered, so a caller still busy with it is not
    // asked again on the next tick.
    if (!m_taken.insert(action).second)
        return PictureAction::None;
    return action;
}

void PictureMonitor::reset()
{
    *this = PictureMonitor{};
}

AvSyncDecision decideAvSync(bool buffering, bool playing, double correction, double avsync)
{
    if (!playing || buffering)
        return {};
    const double drift = std::abs(avsync);
    if (drift < 0.08)
        return {};
    if (drift >= 1.0)
        return {AvSyncAction::Reseek, 0.0};
    // With a correction of 0.1 and a drift of 0.4, the step is cut to 0.25 and the answer is 0.35.
    // The total stays within one second either way.
    const double step = std::clamp(avsync, -0.25, 0.25);
    const double next = std::clamp(correction + step, -1.0, 1.0);
    // Happens at the limit: a correction of 1.0 with a drift of 0.3 stays 1.0, and a nudge would
    // change nothing.
    if (std::abs(next - correction) < 0.01)
        return {};
    return {AvSyncAction::Nudge, next};
}

std::optional<double> parseAvSync(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

namespace {

// Needles must be written in lower case, because the callers lower the message first.
bool containsAny(const QString &lowered, std::initializer_list<const char *> needles)
{
    return std::any_of(needles.begin(), needles.end(),
                       [&](const char *needle) { return lowered.contains(QLatin1StringView(needle)); });
}

} // namespace

bool mpvErrorLooksFatal(const QString &message)
{
    return containsAny(message.toLower(), {"failed to open", "cannot open file", "failed to recognize file format",
                                           "no video or audio streams selected", "not on whitelist"});
}

bool mpvErrorIsNetwork(const QString &message)
{
    const QString lowered = message.toLower();
    // "tcp:" counts only at the start of the message; the other phrases may stand anywhere.
    return lowered.startsWith(QLatin1StringView("tcp:"))
        || containsAny(lowered, {"failed to resolve hostname", "connection timed out", "connection refused",
                                 "network is unreachable"});
}

bool mpvErrorLooksLikeVideoDecoderFailure(const QString &message)
{
    return containsAny(message.toLower(), {"could not open codec", "failed to initialize a decoder",
                                           "could not initialize video decoder"});
}
