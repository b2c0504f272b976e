#include "features/player/stream_launcher.h"

#include "features/player/open_player.h"

#include <QPointer>
#include <QQuickItem>

QCoro::Task<void> startStream(QQuickItem *context, qint64 contentId, std::optional<QString> imageUrl, QString title,
                              StreamRequest request)
{
    QPointer<QQuickItem> view(context);
    if (request.onSettled)
        std::exchange(request.onSettled, {})();
    if (!view)
        co_return;
    co_await openPlayer(view, contentId, std::move(imageUrl), std::move(title));
}
