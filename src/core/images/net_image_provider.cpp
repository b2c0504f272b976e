#include "core/images/net_image_provider.h"

#include "core/images/app_image_cache.h"
#include "core/images/image_memory_cache.h"
#include "core/images/net_image_address.h"

#include <QMutex>
#include <QQuickTextureFactory>
#include <QQuickWindow>

#include <memory>

namespace {

class NetImageResponse;

// Where a picture can be had again once its texture holds it: the memory cache's entry and the
// disk store's file it was decoded from.
struct Origin {
    std::shared_ptr<ImageMemoryCache::Link> memory;
    QString memoryKey;
    QString storedPath; // empty: the picture is nowhere else, and its copy stays
    int decodeWidth = 0;
};

// A picture handed to the scene graph. With llvmpipe a texture is itself a copy in the process's
// memory, so the decoded copy is let go once the texture is made; the memory cache keeps only
// what no texture holds. Should Qt ask for a texture again (another window, its scene graph
// released) or for the image, the picture is decoded again from the disk store.
class NetTextureFactory final : public QQuickTextureFactory
{
public:
    NetTextureFactory(const QImage &image, Origin origin) : m_origin(std::move(origin))
    {
        // The pixel formats the scene graph's own factory hands on, converted as it converts.
        m_image = converted(image);
        m_size = m_image.size();
        m_bytes = int(m_image.sizeInBytes());
        // The same pixels as the memory cache's entry: from now on they live here alone.
        m_taken = m_origin.memory && !m_origin.storedPath.isEmpty() && m_image.constBits() == image.constBits()
            && m_origin.memory->take(m_origin.memoryKey, image);
    }

    ~NetTextureFactory() override
    {
        // Never made into a texture: the memory cache has it back, as if it had never been taken.
        if (m_taken && !m_image.isNull())
            m_origin.memory->insert(m_origin.memoryKey, m_image);
    }

    QSGTexture *createTexture(QQuickWindow *window) const override
    {
        QMutexLocker lock(&m_mutex);
        const QImage image = m_image.isNull() ? remade() : m_image;
        QSGTexture *texture = window->createTextureFromImage(image, QQuickWindow::TextureCanUseAtlas);
        if (!m_origin.storedPath.isEmpty())
            m_image = QImage();
        return texture;
    }

    QSize textureSize() const override { return m_size; }
    int textureByteCount() const override { return m_bytes; }

    QImage image() const override
    {
        QMutexLocker lock(&m_mutex);
        return m_image.isNull() ? remade() : m_image;
    }

private:
    static QImage converted(const QImage &image)
    {
        if (image.format() == QImage::Format_ARGB32_Premultiplied || image.format() == QImage::Format_RGB32)
            return image;
        return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }

    QImage remade() const
    {
        QImage image;
        if (m_origin.memory)
            image = m_origin.memory->find(m_origin.memoryKey);
        if (image.isNull() && !m_origin.storedPath.isEmpty())
            image = AppImageCache::decodeStored(m_origin.storedPath, m_origin.decodeWidth);
        return converted(image);
    }

    mutable QMutex m_mutex;
    mutable QImage m_image;
    const Origin m_origin;
    QSize m_size;
    int m_bytes = 0;
    bool m_taken = false;
};

// What the response (loader thread) and the load (GUI thread) share. The response may be gone
// when the load ends, and the load may still run when the response is cancelled.
struct Shared {
    QMutex mutex;
    NetImageResponse *response = nullptr;
    bool finished = false;
    QImage image;
    Origin origin;
    std::shared_ptr<AppImageCache::Ticket> ticket = std::make_shared<AppImageCache::Ticket>();
};

class NetImageResponse final : public QQuickImageResponse
{
public:
    explicit NetImageResponse(std::shared_ptr<Shared> shared) : m_shared(std::move(shared))
    {
        m_shared->response = this;
    }

    ~NetImageResponse() override
    {
        QMutexLocker lock(&m_shared->mutex);
        m_shared->response = nullptr;
    }

    QQuickTextureFactory *textureFactory() const override
    {
        QMutexLocker lock(&m_shared->mutex);
        return m_shared->image.isNull() ? nullptr : new NetTextureFactory(m_shared->image, m_shared->origin);
    }

    QString errorString() const override
    {
        QMutexLocker lock(&m_shared->mutex);
        return m_shared->image.isNull() ? QStringLiteral("the image is not available") : QString();
    }

    // The engine calls this on the response's own thread, already listening, and deletes the
    // response only once it hears finished(). So it is emitted here and now: the engine also
    // cancels what is still loading when it goes away, and then stops the loader thread right
    // after, so a call queued on that thread would never run and the response would never go.
    void cancel() override
    {
        m_shared->ticket->cancelled = true;
        if (settle(m_shared, QImage()))
            emit finished();
    }

    // Finishes once, from whichever side gets there first. finished() is emitted from the
    // response's own thread through its event queue: the engine connects to it only after
    // requestImageResponse returns, and a queued call dies with the response.
    static void finish(const std::shared_ptr<Shared> &shared, const QImage &image, Origin origin = {})
    {
        QMutexLocker lock(&shared->mutex);
        if (!settleLocked(*shared, image))
            return;
        shared->origin = std::move(origin);
        if (NetImageResponse *response = shared->response)
            QMetaObject::invokeMethod(response, [response] { emit response->finished(); }, Qt::QueuedConnection);
    }

private:
    // True for the side that gets there first.
    static bool settle(const std::shared_ptr<Shared> &shared, const QImage &image)
    {
        QMutexLocker lock(&shared->mutex);
        return settleLocked(*shared, image);
    }

    static bool settleLocked(Shared &shared, const QImage &image)
    {
        if (shared.finished)
            return false;
        shared.finished = true;
        shared.image = image;
        return true;
    }

    std::shared_ptr<Shared> m_shared;
};

QCoro::Task<void> serve(QPointer<AppImageCache> cache, NetImageAddress address, std::shared_ptr<Shared> shared)
{
    QImage image;
    Origin origin;
    if (cache) {
        image = co_await cache->load(address.url, address.key, address.decodeWidth, shared->ticket);
        if (cache && !image.isNull()) {
            const QString diskKey = AppImageCache::diskKeyFor(address.url, address.key);
            origin.memory = cache->memory().link();
            origin.memoryKey = AppImageCache::memoryKey(diskKey, address.decodeWidth);
            origin.decodeWidth = address.decodeWidth;
            if (cache->store().contains(diskKey))
                origin.storedPath = cache->store().pathFor(diskKey);
        }
    }
    NetImageResponse::finish(shared, image, std::move(origin));
}

} // namespace

NetImageProvider::NetImageProvider(AppImageCache *cache) : m_cache(cache) {}

QQuickImageResponse *NetImageProvider::requestImageResponse(const QString &id, const QSize &requestedSize)
{
    auto shared = std::make_shared<Shared>();
    auto *response = new NetImageResponse(shared);
    auto address = NetImageAddress::fromId(id);
    if (!address || !m_cache) {
        NetImageResponse::finish(shared, QImage());
        return response;
    }
    // The address already names its width in device pixels. The engine asks for the item's
    // sourceSize times the screen's pixel ratio, which would decode twice as wide on a 2x screen.
    if (address->decodeWidth <= 0 && requestedSize.width() > 0)
        address->decodeWidth = requestedSize.width();
    QMetaObject::invokeMethod(
        m_cache.data(), [cache = m_cache, address = *address, shared] { serve(cache, address, shared); },
        Qt::QueuedConnection);
    return response;
}
