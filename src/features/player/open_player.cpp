#include "features/player/open_player.h"

#include "core/navigation/navigator.h"
#include "core/widgets/placeholder_page.h"

#include <QPointer>
#include <QQuickItem>

QCoro::Task<void> openPlayer(QQuickItem *context, qint64 contentId, std::optional<QString> imageUrl, QString title,
                             std::optional<LocalPlayback> local)
{
    Q_UNUSED(contentId);
    Q_UNUSED(imageUrl);
    Q_UNUSED(local);
    QPointer<Navigator> root = context ? Navigator::rootOf(context) : nullptr;
    if (!root)
        co_return;
    const int route = pushPlaceholderPage(root, QStringLiteral("Player"), title);
    if (route < 0)
        co_return;
    co_await root->result(route);
}
