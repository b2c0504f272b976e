#include "features/download/download_manager.h"

#include "core/utils/shared_task.h"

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
