/*
 * Hands fault reports to a replaceable callback, or to the log while none is set.
 */
#include "core/platform/platform_reports.h"

#include "core/platform/platform_log.h"

namespace {
PlatformErrorReporter &reporter()
{
    static PlatformErrorReporter r;
    return r;
}
} // namespace

void setPlatformErrorReporter(PlatformErrorReporter r)
{
    reporter() = std::move(r);
}

void reportPlatformError(const QString &error, const QString &context, int severity)
{
    // The log line carries context and error but not the severity.
    if (reporter())
        reporter()(error, context, severity);
    else
        qCWarning(lcPlatform).noquote() << context << error;
}
