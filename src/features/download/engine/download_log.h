#pragma once

#include <QLoggingCategory>

// "[download]": the download engine, queue and stores. Never logs a file address (it is signed).
Q_DECLARE_LOGGING_CATEGORY(lcDownload)
