/*
 * Counts how often the sync was asked for, process-wide, and does nothing else.
 */
#include "features/player/subtitle_language_prefs.h"

namespace {
int g_syncs = 0;
}

QCoro::Task<void> SubtitleLanguagePrefs::syncFromServer()
{
    ++g_syncs;
    co_return;
}

int SubtitleLanguagePrefs::syncs()
{
    return g_syncs;
}
