/*
 * Sets the path before emitting, so handlers that read lastPath() see the new one.
 */
#include "core/api/catalogue_updates.h"

CatalogueUpdates &CatalogueUpdates::instance()
{
    static CatalogueUpdates updates;
    return updates;
}

void CatalogueUpdates::announce(const QString &path)
{
    m_lastPath = path;
    emit announced(path);
}

#include "moc_catalogue_updates.cpp"
