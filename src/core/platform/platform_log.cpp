/*
 * Defines the one logging category that the platform code writes to.
 */
#include "core/platform/platform_log.h"

Q_LOGGING_CATEGORY(lcPlatform, "platform")
