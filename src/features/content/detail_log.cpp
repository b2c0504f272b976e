/*
 * Defines the Qt logging category lcDetail, filtered under the name "detail".
 */
#include "features/content/detail_log.h"

Q_LOGGING_CATEGORY(lcDetail, "detail")
