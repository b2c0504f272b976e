/*
 * Keeps the live captures as a stack linked through m_outer, with the innermost in current, and
 * one static handler that records a message there before passing it on.
 */
#include "support/log_capture.h"

#include <QMutexLocker>

#include <atomic>
#include <cstring>

namespace {

std::atomic<LogCapture *> current{nullptr};

} // namespace

LogCapture::LogCapture()
{
    m_outer = current.exchange(this);
    m_previousHandler = qInstallMessageHandler(&LogCapture::handle);
    // For a nested capture the previous handler is handle() itself, and forwarding to it would
    // recurse without end, so the outer capture's own target is taken over.
    m_forward = m_outer ? m_outer->m_forward : m_previousHandler;
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(m_previousHandler);
    current.store(m_outer);
}

QStringList LogCapture::lines() const
{
    QMutexLocker lock(&m_mutex);
    return m_lines;
}

bool LogCapture::contains(const QString &text) const
{
    QMutexLocker lock(&m_mutex);
    for (const QString &line : m_lines) {
        if (line.contains(text))
            return true;
    }
    return false;
}

void LogCapture::clear()
{
    QMutexLocker lock(&m_mutex);
    m_lines.clear();
}

void LogCapture::handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    LogCapture *capture = current.load();
    if (!capture)
        return;
    const bool tagged = context.category && std::strcmp(context.category, "default") != 0;
    {
        // The lock ends with this block, so the forwarded handler may call lines() or log again
        // without deadlocking.
        QMutexLocker lock(&capture->m_mutex);
        capture->m_lines.append(tagged ? QStringLiteral("[%1] %2").arg(context.category, message)
                                       : message);
    }
    if (capture->m_forward)
        capture->m_forward(type, context, message);
}
