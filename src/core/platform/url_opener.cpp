/*
 * Passes links to Qt's desktop services through one opener made on first use.
 */
#include "core/platform/url_opener.h"

#include <QDesktopServices>

SystemUrlOpener &SystemUrlOpener::instance()
{
    static SystemUrlOpener opener;
    return opener;
}

bool SystemUrlOpener::openExternal(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}
