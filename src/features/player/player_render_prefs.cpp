/*
 * Keeps the software-rendering choice in memory and copies it to the preference store. Both load()
 * and the setter mark the value as loaded before they wait, so a load() called after a set returns
 * at once and cannot overwrite it.
 */
#include "features/player/player_render_prefs.h"

#include "core/storage/app_storage.h"

#include <QPointer>

PlayerRenderPrefs::PlayerRenderPrefs(AppStorage &storage, QObject *parent) : QObject(parent), m_storage(storage) {}

PlayerRenderPrefs &PlayerRenderPrefs::instance()
{
    static auto *prefs = new PlayerRenderPrefs(AppStorage::instance());
    return *prefs;
}

QCoro::Task<void> PlayerRenderPrefs::load()
{
    if (m_loaded)
        co_return;
    m_loaded = true;
    QPointer<PlayerRenderPrefs> self(this);
    PrefStore *store = co_await m_storage.prefs();
    if (!self || !store)
        co_return;
    const bool value = store->getBool(QString::fromLatin1(kSoftwareRenderKey)).value_or(false);
    if (value != m_softwareRender) {
        m_softwareRender = value;
        emit softwareRenderChanged();
    }
}

QCoro::Task<void> PlayerRenderPrefs::setSoftwareRender(bool value)
{
    m_loaded = true;
    // Changed and announced before the first wait, so a caller that does not await already sees
    // the new value.
    if (value != m_softwareRender) {
        m_softwareRender = value;
        emit softwareRenderChanged();
    }
    QPointer<PlayerRenderPrefs> self(this);
    PrefStore *store = co_await m_storage.prefs();
    if (!self || !store)
        co_return;
    store->setBool(QString::fromLatin1(kSoftwareRenderKey), value);
}

#include "moc_player_render_prefs.cpp"
