#include "core/telemetry/crash_hooks.h"

#include "core/api/api_exception.h"
#include "core/telemetry/error_box.h"
#include "core/telemetry/error_envelope.h"
#include "core/utils/log.h"

#include <QRegularExpression>
#include <QStringList>
#include <QtGlobal>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#if __has_include(<execinfo.h>)
#include <execinfo.h>
#define QN_HAVE_BACKTRACE 1
#endif

namespace {

QtMessageHandler g_previousMessageHandler = nullptr;
std::terminate_handler g_previousTerminate = nullptr;
thread_local bool t_inHook = false;

// The category names the message's origin; the default category says nothing.
QString contextOf(const QMessageLogContext &context)
{
    if (context.category && qstrcmp(context.category, "default") != 0)
        return QString::fromUtf8(context.category);
    return {};
}

// Messages of Qt and its libraries may name the request they were about, and a request's web
// address can carry a signature or a token: such addresses do not go into a report. Resource
// and file locations stay, they tell where a view failed.
QString withoutWebAddresses(const QString &text)
{
    static const QRegularExpression address(QStringLiteral("(?i)\\b(?:https?|wss?)://\\S+"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    QString out = text;
    return out.replace(address, QStringLiteral("[url]"));
}

void onMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if ((type == QtCriticalMsg || type == QtFatalMsg) && !t_inHook) {
        t_inHook = true;
        if (ErrorBox *box = ErrorBox::current()) {
            const QString error = withoutWebAddresses(text);
            if (type == QtCriticalMsg)
                box->capture(error, std::nullopt, ErrorBox::kError, contextOf(context));
            else // Qt aborts right after the handlers: the report must be on disk by then.
                box->captureDying(error, CrashHooks::stackTrace(), ErrorBox::kFatal, contextOf(context));
        }
        t_inHook = false;
    }
    if (g_previousMessageHandler) {
        g_previousMessageHandler(type, context, text);
    } else {
        const QString line = qFormatLogMessage(type, context, text);
        std::fprintf(stderr, "%s\n", qUtf8Printable(line));
    }
}

[[noreturn]] void onTerminate()
{
    static std::atomic<bool> entered{false};
    if (!entered.exchange(true)) {
        const std::exception_ptr error = std::current_exception();
        if (ErrorBox *box = ErrorBox::current()) {
            if (CrashHooks::isExpectedRefusal(error)) {
                qCWarning(lcErrorBox, "dropped a client refusal: %s",
                          qUtf8Printable(ErrorEnvelope::errorText(error)));
                // Not reported, but the process ends here: what is queued must reach the spool.
                box->writeSpoolNow();
            } else {
                const QString text = error ? ErrorEnvelope::errorText(error)
                                           : QStringLiteral("terminate called without an active exception");
                box->captureDying(text, CrashHooks::stackTrace(), ErrorBox::kFatal, {});
            }
        }
    }
    // The process cannot go on after terminate: the previous handler (or abort) ends it.
    if (g_previousTerminate)
        g_previousTerminate();
    std::abort();
}

} // namespace

void CrashHooks::install()
{
    static std::once_flag once;
    std::call_once(once, [] {
        g_previousMessageHandler = qInstallMessageHandler(onMessage);
        g_previousTerminate = std::set_terminate(onTerminate);
    });
}

bool CrashHooks::isExpectedRefusal(const std::exception_ptr &error)
{
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const ApiException &e) {
        const int status = e.status().value_or(0);
        return status >= 400 && status <= 499 && status != 401;
    } catch (...) {
        return false;
    }
}

std::optional<QString> CrashHooks::stackTrace()
{
#ifdef QN_HAVE_BACKTRACE
    void *frames[64];
    const int count = backtrace(frames, 64);
    char **symbols = backtrace_symbols(frames, count);
    if (!symbols)
        return std::nullopt;
    QStringList lines;
    for (int i = 1; i < count; ++i) // frame 0 is this function
        lines.append(QString::fromLocal8Bit(symbols[i]));
    std::free(symbols);
    return lines.join(u'\n');
#else
    return std::nullopt;
#endif
}
