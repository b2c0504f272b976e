/*
 * Defines the log category that the download code writes its messages under.
 */
#include "features/download/engine/download_log.h"

Q_LOGGING_CATEGORY(lcDownload, "download")
