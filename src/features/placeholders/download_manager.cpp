/*
 * Runs a one-time preparation that all callers share, and counts the refreshes that wait for it.
 */
#include "features/placeholders/download_manager.h"

#include <QJSEngine>

namespace {

QCoro::Task<void> prepare()
{
    co_return;
}

} // namespace

QCoro::Task<void> DownloadManager::ensureReady()
{
    static SharedTask<void> preparation(prepare());
    return preparation.task();
}

DownloadCount &DownloadCount::instance()
{
    static auto *count = new DownloadCount();
    return *count;
}

DownloadCount *DownloadCount::create(QQmlEngine *, QJSEngine *)
{
    auto *count = &instance();
    // Without this the QML engine could take ownership and delete the object that instance() keeps
    // handing out.
    QJSEngine::setObjectOwnership(count, QJSEngine::CppOwnership);
    return count;
}

QCoro::Task<void> DownloadCount::refresh()
{
    ++m_refreshes;
    co_await DownloadManager::ensureReady();
}
