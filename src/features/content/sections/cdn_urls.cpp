/*
 * Gives QML access to cdnImage through one lazily made instance that stays owned by C++, so the
 * engine never deletes it.
 */
#include "features/content/sections/cdn_urls.h"

#include "core/utils/cdn.h"

#include <QJSEngine>

CdnUrls *CdnUrls::create(QQmlEngine *, QJSEngine *)
{
    static auto *urls = new CdnUrls;
    QJSEngine::setObjectOwnership(urls, QJSEngine::CppOwnership);
    return urls;
}

QString CdnUrls::image(const QString &url, qint64 px)
{
    return cdnImage(url, px);
}

#include "moc_cdn_urls.cpp"
