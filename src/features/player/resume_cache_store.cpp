#include "features/player/resume_cache_store.h"

namespace {
int g_sweeps = 0;
}

QCoro::Task<void> ResumeCacheStore::sweep()
{
    ++g_sweeps;
    co_return;
}

int ResumeCacheStore::sweeps()
{
    return g_sweeps;
}
