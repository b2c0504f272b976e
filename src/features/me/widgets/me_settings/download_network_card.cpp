/*
 * Asks the shared download preferences to load whenever a card state is constructed, keeping
 * nothing itself.
 */
#include "features/me/widgets/me_settings/download_network_card.h"

#include "features/download/engine/download_prefs.h"

DownloadNetworkCardState::DownloadNetworkCardState(QObject *parent) : QObject(parent)
{
    DownloadPrefs::instance().load();
}

#include "moc_download_network_card.cpp"
