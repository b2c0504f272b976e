#pragma once

#include <QString>

#include <functional>

// Severities of the error box.
inline constexpr int kSeverityWarning = 13;
inline constexpr int kSeverityError = 17;

// Where the platform services file their faults. The app points it at the error box at start-up
// (the error box depends on more than this layer may); until then faults go to the log.
using PlatformErrorReporter = std::function<void(const QString &error, const QString &context, int severity)>;

void setPlatformErrorReporter(PlatformErrorReporter reporter);
void reportPlatformError(const QString &error, const QString &context, int severity);
