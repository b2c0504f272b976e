/*
 * Defines the category under which image messages are logged and filtered.
 */
#include "core/images/images_log.h"

Q_LOGGING_CATEGORY(lcImages, "images")
