/*
 * Looks up a page's attached guard and updates its flag.
 */
#include "core/navigation/pop_guard.h"

#include <QQmlEngine>

PopGuard *PopGuard::of(QObject *page)
{
    // Passing false looks the guard up without creating one, so a page that declared none yields
    // null.
    return page ? qobject_cast<PopGuard *>(qmlAttachedPropertiesObject<PopGuard>(page, false)) : nullptr;
}

void PopGuard::setAllowed(bool allowed)
{
    if (allowed == m_allowed)
        return;
    m_allowed = allowed;
    emit allowedChanged();
}

#include "moc_pop_guard.cpp"
