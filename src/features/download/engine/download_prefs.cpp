/*
 * Serves the download preferences from memory after a single read of the store. Both coroutines
 * wait on the same load task, and changed is emitted after that read and whenever a different
 * quality is remembered.
 */
#include "features/download/engine/download_prefs.h"

#include "features/download/engine/download_log.h"
#include "features/download/engine/download_store.h"

#include <QPointer>

DownloadPrefs::DownloadPrefs(DownloadStore &store, QObject *parent) : QObject(parent), m_store(store) {}

DownloadPrefs &DownloadPrefs::instance()
{
    static auto *prefs = new DownloadPrefs(DownloadStore::instance());
    return *prefs;
}

QCoro::Task<void> DownloadPrefs::load()
{
    if (!m_loading.isValid())
        m_loading = SharedTask<void>(readStored());
    co_await m_loading;
}

QCoro::Task<void> DownloadPrefs::readStored()
{
    // The object may be gone once the store has opened.
    const QPointer<DownloadPrefs> self(this);
    co_await m_store.open();
    if (!self)
        co_return;
    m_wifiOnly = m_store.readBool(QLatin1String(kWifiOnlyKey)).value_or(false);
    m_quality = m_store.read(QLatin1String(kQualityKey));
    m_loaded = true;
    emit changed();
}

QCoro::Task<void> DownloadPrefs::rememberQuality(std::optional<QString> label)
{
    const QPointer<DownloadPrefs> self(this);
    co_await load();
    // An unchanged label causes neither a signal nor a write.
    if (!self || label == m_quality)
        co_return;
    m_quality = label;
    emit changed();
    // Memory is updated first, so after a failed write the choice still holds for this run.
    if (!m_store.writeNow(QLatin1String(kQualityKey), label))
        qCWarning(lcDownload) << "the download quality could not be stored";
}

#include "moc_download_prefs.cpp"
