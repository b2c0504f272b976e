/*
 * Keeps one language code in the preference store: load passes the stored text through
 * canonicalLanguage, while save writes the code as given and does nothing without a store.
 */
#include "features/player/data/audio_language_prefs.h"

#include "features/player/data/language_codes.h"

QCoro::Task<std::optional<QString>> AudioLanguagePrefs::load(AppStorage &storage)
{
    PrefStore *store = co_await storage.prefs();
    if (!store)
        co_return std::nullopt;
    co_return canonicalLanguage(store->getString(QString::fromLatin1(kKey)));
}

QCoro::Task<void> AudioLanguagePrefs::save(QString code, AppStorage &storage)
{
    PrefStore *store = co_await storage.prefs();
    if (store)
        store->setString(QString::fromLatin1(kKey), code);
}
