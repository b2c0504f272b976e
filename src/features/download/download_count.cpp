#include "features/download/download_count.h"

#include "features/download/download_manager.h"

#include <QJSEngine>

DownloadCount &DownloadCount::instance()
{
    static auto *count = new DownloadCount();
    return *count;
}

DownloadCount *DownloadCount::create(QQmlEngine *, QJSEngine *)
{
    auto *count = &instance();
    QJSEngine::setObjectOwnership(count, QJSEngine::CppOwnership);
    return count;
}

QCoro::Task<void> DownloadCount::refresh()
{
    ++m_refreshes;
    co_await DownloadManager::ensureReady();
}
