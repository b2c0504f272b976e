#pragma once

#include <QQuickAsyncImageProvider>

#include <QPointer>

class AppImageCache;

// The "net" image provider: serves image://net/... addresses (see NetImageAddress) from the app's
// image cache. The engine asks on its loader thread; the cache works on the GUI thread.
class NetImageProvider final : public QQuickAsyncImageProvider
{
public:
    static constexpr char kId[] = "net";

    explicit NetImageProvider(AppImageCache *cache);

    QQuickImageResponse *requestImageResponse(const QString &id, const QSize &requestedSize) override;

private:
    QPointer<AppImageCache> m_cache;
};
