/*
 * Reads and writes one on/off setting; without a store, load gives false and save does nothing,
 * and an unset value also reads as false.
 */
#include "features/player/data/subtitle_dialogue_prefs.h"

QCoro::Task<bool> SubtitleDialoguePrefs::load(AppStorage &storage)
{
    PrefStore *store = co_await storage.prefs();
    co_return store && store->getBool(QString::fromLatin1(kKey)).value_or(false);
}

QCoro::Task<void> SubtitleDialoguePrefs::save(bool on, AppStorage &storage)
{
    PrefStore *store = co_await storage.prefs();
    if (store)
        store->setBool(QString::fromLatin1(kKey), on);
}
