#pragma once

#include <QLoggingCategory>

// "[platform]": the window bridge, the URL opener, the file chooser and the probes.
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)
