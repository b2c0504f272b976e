#pragma once

#include "core/utils/json.h"

#include <QDateTime>
#include <QString>

#include <chrono>

class Clock;

// A claim or renewal whose address is not one a stream may be played from (see
// streamaddress::isStreamAddress). The answer is refused as a whole; the address is not kept.
class StreamAddressRefused : public FormatError
{
public:
    StreamAddressRefused() : FormatError("the stream answer named an address that is not played") {}
};

// A claimed stream: a short-lived URL handed out as a lease. The URL and the session token are
// bearer credentials: they are never logged, shown or put into an error text.
struct StreamSession
{
    QString url;
    QString sessionToken;
    QDateTime expiresAt;

    // From a claim answer: "url", "sessionToken" and "expiresAt" (ISO 8601; missing or
    // unreadable: now + 300 s). Throws FormatError when the answer is not an object or one of
    // the three holds something other than text, and StreamAddressRefused when the URL is
    // neither empty nor a stream address.
    static StreamSession fromClaim(const Json &answer, const Clock &clock);
    // From a renewal answer: the answer's URL and expiry, the token that was renewed.
    static StreamSession fromRenewal(const Json &answer, const QString &sessionToken,
                                     const Clock &clock);

    // How long to wait before renewing: until 60 s before expiry, or 20 s once inside that
    // last minute.
    std::chrono::milliseconds renewIn(const Clock &clock) const;
};
