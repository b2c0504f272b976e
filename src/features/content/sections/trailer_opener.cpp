/*
 * Checks a trailer link and passes it to an opener. The QML overload supplies the system opener;
 * the other lets the caller choose one, and both return false for a refused link.
 */
#include "features/content/sections/trailer_opener.h"

#include "core/platform/url_opener.h"
#include "core/utils/url.h"

#include <QJSEngine>
#include <QUrl>

TrailerOpener *TrailerOpener::create(QQmlEngine *, QJSEngine *)
{
    static auto *opener = new TrailerOpener;
    QJSEngine::setObjectOwnership(opener, QJSEngine::CppOwnership);
    return opener;
}

bool TrailerOpener::open(const QString &url, UrlOpener &opener)
{
    if (!isLaunchableUrl(url))
        return false;
    return opener.openExternal(QUrl(url, QUrl::StrictMode));
}

bool TrailerOpener::open(const QString &url)
{
    return open(url, SystemUrlOpener::instance());
}

#include "moc_trailer_opener.cpp"
