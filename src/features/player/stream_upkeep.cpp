/*
 * Turns attempt counts, expiry times, error texts and refusals into waits or yes-or-no answers. No
 * state is kept, so the caller counts its attempts and passes in the time and the jitter.
 * StreamLease takes its retry waits and its lapse check from here.
 */
#include "features/player/stream_upkeep.h"

#include <algorithm>

namespace {

constexpr std::chrono::milliseconds kRenewRetryFirst{20'000};
constexpr std::chrono::milliseconds kRenewRetryMost{300'000};
constexpr qint64 kLapsingSeconds = 120;
constexpr int kTooMany = 429;
constexpr std::chrono::milliseconds kLongestRetryAfter{3'000};
constexpr std::chrono::milliseconds kClaimRetryBase{600};
constexpr double kClaimRetrySpreadMs = 250;

} // namespace

std::chrono::milliseconds renewRetryDelay(int attempt)
{
    if (attempt <= 1)
        return kRenewRetryFirst;
    // Attempt 3 gives exponent 2 and 80 s; attempt 5 gives 320 s, cut to 300 s. The clamp keeps
    // the shift small however long the failures go on.
    const int exponent = std::clamp(attempt - 1, 0, 10);
    const std::chrono::milliseconds delay = kRenewRetryFirst * (1L << exponent);
    return delay < kRenewRetryMost ? delay : kRenewRetryMost;
}

bool streamLinkLapsing(const QDateTime &expiresAt, const QDateTime &now)
{
    return expiresAt <= now.addSecs(kLapsingSeconds);
}

bool mpvErrorIsForbidden(const QString &text)
{
    const QString lower = text.toLower();
    return lower.contains(QLatin1String("403"))
           && (lower.contains(QLatin1String("forbidden")) || lower.contains(QLatin1String("http error")));
}

std::optional<std::chrono::milliseconds> claimRetryDelay(std::optional<int> status,
                                                         std::optional<std::chrono::milliseconds> retryAfter,
                                                         double jitter)
{
    // An absent status differs from 429 too, so it gets no retry.
    if (status != kTooMany || (retryAfter && *retryAfter > kLongestRetryAfter))
        return std::nullopt;
    // Jitter 0.5 gives 600 + 125 = 725 ms; a Retry-After of 2 s is longer and is returned instead.
    const auto base = kClaimRetryBase
                      + std::chrono::milliseconds(qint64(kClaimRetrySpreadMs * std::clamp(jitter, 0.0, 1.0)));
    if (!retryAfter || base >= *retryAfter)
        return base;
    return *retryAfter;
}
