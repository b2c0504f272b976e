#include "features/player/player_render_prefs.h"

#include "core/storage/app_storage.h"

#include <QPointer>

PlayerRenderPrefs &PlayerRenderPrefs::instance()
{
    static auto *prefs = new PlayerRenderPrefs();
    return *prefs;
}

QCoro::Task<void> PlayerRenderPrefs::load()
{
    if (m_loadStarted)
        co_return;
    m_loadStarted = true;
    QPointer<PlayerRenderPrefs> self(this);
    PrefStore *store = co_await AppStorage::instance().prefs();
    if (!self || !store)
        co_return;
    const bool value = store->getBool(QString::fromLatin1(kSoftwareRenderKey)).value_or(false);
    if (value != m_softwareRender) {
        m_softwareRender = value;
        emit softwareRenderChanged();
    }
}
