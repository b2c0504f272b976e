/*
 * Defines logging categories for several areas, each named with the tag its messages carry.
 */
#include "core/utils/log.h"

Q_LOGGING_CATEGORY(lcApi, "api")
Q_LOGGING_CATEGORY(lcAuth, "auth")
Q_LOGGING_CATEGORY(lcCookies, "cookies")
Q_LOGGING_CATEGORY(lcErrorBox, "errorbox")
Q_LOGGING_CATEGORY(lcUpdate, "update")
Q_LOGGING_CATEGORY(lcGoogle, "google")
Q_LOGGING_CATEGORY(lcStartup, "startup")
Q_LOGGING_CATEGORY(lcStorage, "storage")
