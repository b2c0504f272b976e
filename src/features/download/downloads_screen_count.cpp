/*
 * Keeps one count of open Downloads screens for the whole process and gives C++ and QML the same
 * object, signalling each change.
 */
#include "features/download/downloads_screen_count.h"

#include <QJSEngine>

DownloadsScreenCount &DownloadsScreenCount::instance()
{
    // Created on first use and never deleted, so it stays valid through shutdown.
    static auto *count = new DownloadsScreenCount();
    return *count;
}

DownloadsScreenCount *DownloadsScreenCount::create(QQmlEngine *, QJSEngine *)
{
    auto *count = &instance();
    // Without this the QML engine could take the shared object as its own and delete it.
    QJSEngine::setObjectOwnership(count, QJSEngine::CppOwnership);
    return count;
}

void DownloadsScreenCount::raise()
{
    ++m_open;
    emit openCountChanged();
}

void DownloadsScreenCount::lower()
{
    // A lower without a matching raise is ignored and emits nothing, so the count stops at zero.
    if (m_open == 0)
        return;
    --m_open;
    emit openCountChanged();
}

#include "moc_downloads_screen_count.cpp"
