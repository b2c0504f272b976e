#pragma once

#include "features/player/data/audio_boost.h"

#include <QObject>

// The one AudioBoost of a player, made on first request (level 100, the filter road, full
// volume) and kept as long as the player. Its runner runs each command through the player's
// asynchronous command, reads back "volume" for "set" commands and "af" for filter commands,
// and fails unless the read-back shows the effect. Any object that is not the libmpv player
// gets a boost whose every command fails.
AudioBoost &audioBoostFor(QObject *player);
