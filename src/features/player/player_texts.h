#pragma once

#include <QString>

// What the player says, and the area it reports under, from more than one of its parts.
inline constexpr char kUnreachable[] = "Could not reach the server. Check the connection and try again.";
inline constexpr char kStreamFailed[] = "Could not start the stream.";
inline const QString kPlayerArea = QStringLiteral("player");
