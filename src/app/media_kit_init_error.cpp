/*
 * Holds the first error set until the process ends and signals that one change.
 */
#include "app/media_kit_init_error.h"

MediaKitInitError &MediaKitInitError::instance()
{
    static auto *error = new MediaKitInitError();
    return *error;
}

void MediaKitInitError::set(const QString &error)
{
    // Even an empty string counts as held.
    if (m_value)
        return;
    m_value = error;
    emit changed();
}

#include "moc_media_kit_init_error.cpp"
