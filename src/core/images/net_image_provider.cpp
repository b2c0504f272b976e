#include "core/images/net_image_provider.h"

#include "core/images/app_image_cache.h"
#include "core/images/image_memory_cache.h"
#include "core/images/net_image_address.h"

#include <QMutex>
#include <QQuickTextureFactory>

#include <memory>

namespace {

class NetImageResponse;

// What the response (loader thread) and the load (GUI thread) share. The response may be gone
// when the load ends, and the load may still run when the response is cancelled.
struct Shared {
    QMutex mutex;
    NetImageResponse *response = nullptr;
    bool finished = false;
    QImage image;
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
        return m_shared->image.isNull() ? nullptr : QQuickTextureFactory::textureFactoryForImage(m_shared->image);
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
    static void finish(const std::shared_ptr<Shared> &shared, const QImage &image)
    {
        QMutexLocker lock(&shared->mutex);
        if (!settleLocked(*shared, image))
            return;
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

QCoro::Task<void> serve(QPointer<AppImageCache> cache, NetImageAddress address, std::shared_ptr<Shared> shared,
                        QString memoryKey, quint64 listener)
{
    QImage image;
    if (cache) {
        image = co_await cache->load(address.url, address.key, address.decodeWidth, shared->ticket);
        if (cache)
            cache->stopListening(memoryKey, listener);
    }
    NetImageResponse::finish(shared, image);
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
    // The load below answers on the cache's (the GUI) thread, which may be busy building the page
    // that asked; a picture already decoded, or decoded meanwhile, is answered from here and from
    // the decoding worker without waiting for it.
    const QString memoryKey = AppImageCache::memoryKey(AppImageCache::diskKeyFor(address->url, address->key),
                                                       address->decodeWidth);
    const quint64 listener = m_cache->listenForDecoded(
        memoryKey, [weak = std::weak_ptr<Shared>(shared)](const QImage &image) {
            if (const auto shared = weak.lock())
                NetImageResponse::finish(shared, image);
        });
    if (const QImage held = m_cache->memory().find(memoryKey); !held.isNull()) {
        m_cache->stopListening(memoryKey, listener);
        NetImageResponse::finish(shared, held);
        return response;
    }
    QMetaObject::invokeMethod(
        m_cache.data(),
        [cache = m_cache, address = *address, shared, memoryKey, listener] {
            serve(cache, address, shared, memoryKey, listener);
        },
        Qt::QueuedConnection);
    return response;
}
