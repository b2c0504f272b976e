#pragma once

#include <QDateTime>
#include <QString>

#include <chrono>
#include <optional>

// The timing rules of a stream session's upkeep.

// The wait before renewal attempt `attempt` (1 after the first failure): 20 s, doubling, at most 300 s.
std::chrono::milliseconds renewRetryDelay(int attempt);
// Whether a session expiring at expiresAt lapses within 120 s of now (an expired one does).
bool streamLinkLapsing(const QDateTime &expiresAt, const QDateTime &now);
// Whether an engine error says the link was refused: "403" with "forbidden" or "http error".
bool mpvErrorIsForbidden(const QString &text);
// The wait before the one retry of a claim refused with 429 and a short or missing Retry-After;
// none for every other refusal. jitter is a fraction in [0, 1).
std::optional<std::chrono::milliseconds> claimRetryDelay(std::optional<int> status,
                                                         std::optional<std::chrono::milliseconds> retryAfter,
                                                         double jitter);
