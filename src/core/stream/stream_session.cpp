/*
 * Builds a session from a claim or renewal answer and works out when to renew it. Both readers
 * insist on an object and share the URL check and the expiry fallback; they differ in whether the
 * token comes from the answer or from the caller.
 */
#include "core/stream/stream_session.h"

#include "core/stream/stream_address.h"
#include "core/utils/clock.h"

namespace {

constexpr qint64 kDefaultLifeSeconds = 300;
constexpr std::chrono::milliseconds kRenewAhead{60'000};
constexpr std::chrono::milliseconds kRenewFloor{20'000};

void requireObject(const Json &answer)
{
    if (!answer.is_object())
        throw FormatError("the stream session answer is not an object");
}

QDateTime expiryOf(const Json &answer, const Clock &clock)
{
    const auto text = jsonOptionalText(answer, "expiresAt");
    if (text) {
        // Qt reads a time without a zone or offset as local time.
        const QDateTime parsed = QDateTime::fromString(*text, Qt::ISODateWithMs);
        if (parsed.isValid())
            return parsed;
    }
    return clock.now().addSecs(kDefaultLifeSeconds);
}

// An empty URL is the service saying it has none (the caller handles that); any other must
// be a stream address before it goes anywhere near the player.
QString playableUrlOf(const Json &answer)
{
    QString url = jsonText(answer, "url");
    if (!url.isEmpty() && !streamaddress::isStreamAddress(url))
        throw StreamAddressRefused();
    return url;
}

} // namespace

StreamSession StreamSession::fromClaim(const Json &answer, const Clock &clock)
{
    requireObject(answer);
    StreamSession s;
    // Read before the URL, so when the address is refused the caller knows the token in the same
    // answer is readable.
    s.sessionToken = jsonText(answer, "sessionToken");
    s.url = playableUrlOf(answer);
    s.expiresAt = expiryOf(answer, clock);
    return s;
}

StreamSession StreamSession::fromRenewal(const Json &answer, const QString &sessionToken,
                                         const Clock &clock)
{
    requireObject(answer);
    StreamSession s;
    s.url = playableUrlOf(answer);
    s.sessionToken = sessionToken;
    s.expiresAt = expiryOf(answer, clock);
    return s;
}

std::chrono::milliseconds StreamSession::renewIn(const Clock &clock) const
{
    // With 300 s left the wait is 240 s, with 61 s left it is 1 s, and with exactly 60 s left it
    // is zero. With 59 s left, or once expired, the difference is negative and the 20 s floor
    // applies.
    const std::chrono::milliseconds left{expiresAt.toMSecsSinceEpoch() - clock.nowMs()};
    const auto wait = left - kRenewAhead;
    return wait < std::chrono::milliseconds::zero() ? kRenewFloor : wait;
}
