#include "core/images/net_image_source.h"

#include "core/images/app_image_cache.h"
#include "core/images/net_image_address.h"
#include "core/utils/cdn.h"

#include <QQmlEngine>

#include <cmath>

NetImageSource::NetImageSource(QObject *parent) : QObject(parent) {}

void NetImageSource::setUrl(const QString &url)
{
    if (m_url == url)
        return;
    m_url = url;
    emit urlChanged();
    update();
}

void NetImageSource::setPaintedPixels(qreal pixels)
{
    if (qFuzzyCompare(m_paintedPixels + 1, pixels + 1))
        return;
    m_paintedPixels = pixels;
    emit paintedPixelsChanged();
    update();
}

void NetImageSource::setBucketWidth(int width)
{
    if (m_bucketWidth == width)
        return;
    m_bucketWidth = width;
    emit bucketWidthChanged();
    update();
}

void NetImageSource::setExactWidth(int width)
{
    if (m_exactWidth == width)
        return;
    m_exactWidth = width;
    emit exactWidthChanged();
    update();
}

void NetImageSource::classBegin()
{
    // Before any image of the component asks for its source.
    installProvider();
}

void NetImageSource::componentComplete()
{
    installProvider();
}

void NetImageSource::installProvider()
{
    if (QQmlEngine *engine = qmlEngine(this))
        AppImageCache::installAsDefault(*engine);
}

void NetImageSource::update()
{
    QUrl source;
    int decodeWidth = 0;
    if (!m_url.isEmpty() && m_exactWidth > 0) {
        decodeWidth = m_exactWidth;
        source = NetImageAddress{m_url, QString(), decodeWidth}.toSource();
    } else if (!m_url.isEmpty() && std::isfinite(m_paintedPixels) && m_paintedPixels > 0) {
        CdnBucket bucket = CdnBucket::forPixels(std::llround(m_paintedPixels));
        for (const CdnBucket fixed : {CdnBucket::w160, CdnBucket::w200, CdnBucket::w320, CdnBucket::w640, CdnBucket::w1280})
            if (fixed.width() == m_bucketWidth)
                bucket = fixed;
        const CdnRef ref = cdnRef(m_url, bucket, m_paintedPixels);
        decodeWidth = ref.decodeWidth;
        source = NetImageAddress{ref.url, ref.key.value_or(QString()), decodeWidth}.toSource();
    }
    if (source == m_source && decodeWidth == m_decodeWidth)
        return;
    m_source = source;
    m_decodeWidth = decodeWidth;
    emit sourceChanged();
}

#include "moc_net_image_source.cpp"
