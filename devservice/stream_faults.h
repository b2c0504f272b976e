#pragma once

#include "media_serve.h"
#include "state.h"

#include <optional>
#include <string>

namespace devsvc {

// Faults of the claimed media route, set by tests through
//   POST /__control/stream/fault  {"kind", "lease"?: n, "media"?: name, "times"?: n, and by kind:
//                                 "fraction" (earlyEnd), "atByte" (stall), "bytesPerSecond"
//                                 (throttle), "delayMs" (slowStart)}
// kinds: "forbidden" (403 at open), "refused" and "reset" (the claimed URL names a port that
// refuses, or accepts and resets before any header), "stall" (answers stop at that byte of the
// file and stay silent on an open socket), "earlyEnd" (the file seems to end at the fraction),
// "throttle", "slowStart".
// Without "lease" or "media" a fault covers every lease or file; without "times", every answer.
//   POST /__control/stream/release      lets every silent answer go (the connection then drops)
//   POST /__control/stream/faults/clear forgets the faults and lets silent answers go
//   GET  /__control/stream/faults       {"faults": [...], "applied": [{"lease", "media", "kind", "range"}]}
struct StreamFault {
    std::string kind;
    std::optional<int> lease;
    std::optional<std::string> media;
    int times = -1; // below 0: every time
    double fraction = 1.0;
    std::uint64_t atByte = 0;
    std::uint64_t bytesPerSecond = 0;
    int delayMs = 0;
};

// With the state's lock held: the fault that the next answer for this lease and file takes, one
// of its times used and the use logged. atClaim picks the faults that work through the URL
// ("refused", "reset"); otherwise those of the media answer.
std::optional<StreamFault> takeStreamFault(State &state, int lease, const std::string &media, bool atClaim,
                                           const std::string &range = {});
// The origin a claimed URL gets for a "refused" or "reset" fault.
std::string faultyOrigin(const StreamFault &fault);
// How the media answer misbehaves for a fault taken for the lease and a file of `size` bytes.
MediaMisbehaviour misbehaviourOf(const StreamFault &fault, int lease, std::uint64_t size);

} // namespace devsvc
