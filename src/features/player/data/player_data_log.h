#pragma once

#include <QLoggingCategory>

// The playback core's data; lines carry the player's area tag.
Q_DECLARE_LOGGING_CATEGORY(lcPlayerData)
