#pragma once

#include <QString>

// The addresses a stream may be played from. The service hands out the address of a claim or
// a renewal, so it is outside input: the player's engine would otherwise open whatever it names
// (local files, filter graphs that write files, inherited descriptors, playlists of either).
namespace streamaddress {

// Parses strictly as https with a host and no user info, or as http to a loopback host (the
// local stand-in). Nothing else: no other scheme, no relative or local path.
bool isStreamAddress(const QString &address);

// An absolute path of an existing regular file (a link is not one) that lies inside root
// (itself an absolute folder). The local copies the player opens are downloads.
bool isLocalCopy(const QString &path, const QString &root);

} // namespace streamaddress
