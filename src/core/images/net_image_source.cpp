/*
 * Keeps an image's source address in step with the properties bound to it. Each setter ignores an
 * unchanged value, otherwise stores it, emits its own signal and has update() derive the address
 * again. Views hear sourceChanged() only when the resulting address or decode width really
 * differs.
 */
#include "core/images/net_image_source.h"

#include "core/images/app_image_cache.h"
#include "core/images/net_image_address.h"

#include <QQmlEngine>

NetImageSource::NetImageSource(QObject *parent) : QObject(parent) {}

void NetImageSource::setUrl(const QString &url)
{
    if (m_url == url)
        return;
    m_url = url;
    emit urlChanged();
    update();
}

void NetImageSource::setPaintedWidth(qreal width)
{
    if (m_paintedWidth == width)
        return;
    // Compared before m_paintedWidth is overwritten. At ratio 2, widths 100.1 and 100.2 both come
    // to 200 pixels, so update() is skipped.
    const bool samePixels = NetImageAddress::paintedPixels(width, m_pixelRatio)
                            == NetImageAddress::paintedPixels(m_paintedWidth, m_pixelRatio);
    m_paintedWidth = width;
    emit paintedWidthChanged();
    // A width that moves within a pixel (an animation) names the same rendition.
    if (!samePixels)
        update();
}

void NetImageSource::setPixelRatio(qreal ratio)
{
    if (m_pixelRatio == ratio)
        return;
    m_pixelRatio = ratio;
    emit pixelRatioChanged();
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
    // qmlEngine() is null for an object not created by a QML engine; nothing is installed then.
    if (QQmlEngine *engine = qmlEngine(this))
        AppImageCache::installAsDefault(*engine);
}

void NetImageSource::update()
{
    // These stay empty and 0 when forView() gives no address, so clearing the URL also clears the
    // source.
    QUrl source;
    int decodeWidth = 0;
    if (const auto address = NetImageAddress::forView(m_url, m_paintedWidth, m_pixelRatio, m_bucketWidth, m_exactWidth)) {
        decodeWidth = address->decodeWidth;
        source = address->toSource();
    }
    if (source == m_source && decodeWidth == m_decodeWidth)
        return;
    // Both are set before the signal, because both properties notify through it.
    m_source = source;
    m_decodeWidth = decodeWidth;
    emit sourceChanged();
}

#include "moc_net_image_source.cpp"
