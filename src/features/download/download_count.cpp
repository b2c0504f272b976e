/*
 * Counts the unfinished downloads and keeps the number fresh for the badges. refresh(), addBadge()
 * and the timer all lead to recount(), which awaits the injected source, signals only when the
 * number differs and then calls rearm(). The timer runs recount() again, so polling is a chain
 * that ends by itself once the count or the number of badges is 0.
 */
#include "features/download/download_count.h"

#include "core/telemetry/scheduler.h"
#include "features/download/download_manager.h"
#include "features/download/engine/download_log.h"

#include <QJSEngine>
#include <QPointer>

DownloadCount::DownloadCount(Source source, Scheduler &scheduler, QObject *parent)
    : QObject(parent), m_source(std::move(source)), m_scheduler(scheduler)
{
}

DownloadCount::~DownloadCount()
{
    if (m_timer)
        m_scheduler.cancel(m_timer);
}

DownloadCount &DownloadCount::instance()
{
    static auto *count = new DownloadCount(
        []() -> QCoro::Task<QList<DownloadTaskInfo>> {
            DownloadManager &manager = DownloadManager::instance();
            co_await manager.ensureReady();
            const QList<DownloadTaskInfo> tasks = co_await manager.tasks();
            co_return tasks;
        },
        Scheduler::system());
    return *count;
}

DownloadCount *DownloadCount::create(QQmlEngine *, QJSEngine *)
{
    auto *count = &instance();
    // QML shares this object with the C++ callers, so its engine must not delete it.
    QJSEngine::setObjectOwnership(count, QJSEngine::CppOwnership);
    return count;
}

QString DownloadCount::text() const
{
    return m_count >= 100 ? QStringLiteral("99+") : QString::number(m_count);
}

QString DownloadCount::accessibleLabel() const
{
    return m_count == 1 ? QStringLiteral("1 download in progress")
                        : QStringLiteral("%1 downloads in progress").arg(m_count);
}

QCoro::Task<void> DownloadCount::refresh()
{
    ++m_refreshes;
    return recount();
}

QCoro::Task<void> DownloadCount::recount()
{
    // The read can outlast this object: the guard is tested after the wait and again before
    // rearm() touches a member.
    const QPointer<DownloadCount> self(this);
    try {
        const QList<DownloadTaskInfo> tasks = co_await m_source();
        if (!self)
            co_return;
        int count = 0;
        for (const DownloadTaskInfo &task : tasks)
            if (task.status == DownloadStatus::enqueued || task.status == DownloadStatus::running
                || task.status == DownloadStatus::paused)
                ++count;
        if (count != m_count) {
            m_count = count;
            emit countChanged();
        }
    } catch (const std::exception &e) {
        qCWarning(lcDownload).noquote() << "the downloads could not be counted:" << QString::fromUtf8(e.what());
    }
    // This stands outside the try, so a failed read goes on polling while the last known count is
    // above 0.
    if (self)
        rearm();
}

void DownloadCount::refreshLater()
{
    refresh();
}

void DownloadCount::addBadge()
{
    ++m_badges;
    recount();
}

void DownloadCount::removeBadge()
{
    // The last badge leaving keeps an armed timer; the next refresh arms none.
    m_badges = std::max(0, m_badges - 1);
}

void DownloadCount::rearm()
{
    // Counts can overlap, and dropping the earlier timer first leaves one at the end.
    if (m_timer) {
        m_scheduler.cancel(m_timer);
        m_timer = 0;
    }
    if (m_count == 0 || m_badges == 0)
        return;
    m_timer = m_scheduler.schedule(kRepollMs, this, [this] {
        // The id is spent once the timer fires; 0 keeps rearm() from cancelling it.
        m_timer = 0;
        recount();
    });
}

#include "moc_download_count.cpp"
