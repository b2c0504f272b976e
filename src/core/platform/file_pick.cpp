/*
 * Implements the lock behind once(): begin() takes it and starts the guard timer, end() gives it
 * back, and expire() frees it when the timer fires first.
 */
#include "core/platform/file_pick.h"

#include <QCoreApplication>

FilePick::FilePick(std::chrono::milliseconds guard, PlatformErrorReporter report, QObject *parent)
    : QObject(parent), m_report(std::move(report))
{
    m_guard.setSingleShot(true);
    m_guard.setInterval(guard);
    connect(&m_guard, &QTimer::timeout, this, &FilePick::expire);
}

FilePick &FilePick::instance()
{
    static FilePick *pick = new FilePick(kGuard, reportPlatformError, qApp);
    return *pick;
}

quint64 FilePick::begin()
{
    m_busy = true;
    // A new number for each chooser keeps late answers apart: if chooser 1 expired and chooser 2
    // holds the lock, end(1) finds token 2 and returns.
    ++m_token;
    m_guard.start();
    return m_token;
}

void FilePick::end(quint64 token)
{
    // Only the chooser that holds the lock releases it.
    if (token != m_token || !m_busy)
        return;
    m_guard.stop();
    m_busy = false;
}

void FilePick::expire()
{
    if (!m_busy)
        return;
    m_busy = false;
    m_report(QStringLiteral("file_pick_lock_expired: a chooser did not answer within 10 minutes"),
             QStringLiteral("file_pick"), kSeverityError);
}

#include "moc_file_pick.cpp"
