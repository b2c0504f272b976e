/*
 * Reports playback-style faults to the error box as warnings, with addresses and long tokens
 * removed and repeats held back. record() goes through the one shared instance to report(), which
 * scrubs the detail, checks the time of the last identical fault, then hands the text to the sink
 * or to ErrorBox.
 */
#include "core/telemetry/qoe_fault.h"

#include "core/telemetry/error_box.h"
#include "core/utils/clock.h"

#include <QRegularExpression>

QoeFault::QoeFault(Clock *clock, Sink sink) : m_clock(clock), m_sink(std::move(sink)) {}

QoeFault &QoeFault::instance()
{
    static QoeFault faults;
    return faults;
}

void QoeFault::record(const QString &kind, const QString &area, const std::optional<QString> &detail)
{
    instance().report(kind, area, detail);
}

QString QoeFault::retryAfterClass(std::optional<std::chrono::milliseconds> retryAfter)
{
    if (!retryAfter)
        return QStringLiteral("retry_after=none");
    // Whole seconds are compared after truncation, so 30,999 ms still counts as short and 300,999
    // ms as medium.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(*retryAfter).count();
    if (seconds <= 30)
        return QStringLiteral("retry_after=short");
    if (seconds > 300)
        return QStringLiteral("retry_after=long");
    return QStringLiteral("retry_after=medium");
}

QString QoeFault::scrub(const QString &detail)
{
    // \S must stop at every white space a person would see, not only the ASCII ones.
    static const QRegularExpression url(QStringLiteral("[a-zA-Z][a-zA-Z0-9+.\\-]*://\\S+"),
                                        QRegularExpression::UseUnicodePropertiesOption);
    // Hyphens count toward the run, so a 36-character UUID is replaced whole, while a run of 23
    // stays.
    static const QRegularExpression token(QStringLiteral("[A-Za-z0-9_\\-]{24,}"));
    QString out = detail;
    out.replace(url, QStringLiteral("[url]"));
    out.replace(token, QStringLiteral("[redacted]"));
    return out;
}

void QoeFault::report(const QString &kind, const QString &area, const std::optional<QString> &detail)
{
    try {
        std::optional<QString> scrubbed;
        if (detail && !detail->isEmpty())
            scrubbed = scrub(*detail);
        // The key uses the scrubbed detail, so faults that differ only in an address or token
        // share one throttle window.
        const QString key = scrubbed ? area + u'/' + kind + u'/' + *scrubbed : area + u'/' + kind;

        const qint64 now = (m_clock ? *m_clock : Clock::system()).monotonicMs();
        const auto last = m_lastByKey.constFind(key);
        // A held-back repeat leaves the stored time alone, so a steady fault still gets through
        // once per window.
        if (last != m_lastByKey.constEnd() && now - *last < kThrottleMs)
            return;
        // Stored before delivery, so a sink that throws still uses up the window.
        m_lastByKey.insert(key, now);

        const QString error = scrubbed ? kind + QStringLiteral(" (") + *scrubbed + u')' : kind;
        const QString context = QStringLiteral("qoe/") + area;
        if (m_sink)
            m_sink(error, context, ErrorBox::kWarning);
        else
            ErrorBox::record(error, context, ErrorBox::kWarning);
    } catch (...) {
        // A fault report must never become a fault of its own.
    }
}
