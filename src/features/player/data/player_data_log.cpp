/*
 * Defines the logging category that log filter rules address as "player".
 */
#include "features/player/data/player_data_log.h"

Q_LOGGING_CATEGORY(lcPlayerData, "player")
