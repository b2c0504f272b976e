/*
 * Shows a placeholder page with the given title on the navigator that belongs to the item, and
 * waits for that page's result.
 */
#include "features/download/download_sheet.h"

#include "core/navigation/navigator.h"
#include "core/widgets/placeholder_page.h"

#include <QPointer>
#include <QQuickItem>

QCoro::Task<void> showDownloadSheet(QQuickItem *context, qint64 contentId, bool isSeries, std::optional<QString> posterUrl,
                                    std::optional<int> runtimeMinutes, QString title)
{
    Q_UNUSED(contentId);
    Q_UNUSED(isSeries);
    Q_UNUSED(posterUrl);
    Q_UNUSED(runtimeMinutes);
    QPointer<Navigator> root = context ? Navigator::rootOf(context) : nullptr;
    if (!root)
        co_return;
    const int route = pushPlaceholderPage(root, QStringLiteral("Download"), title);
    // A negative route means that no page was opened, so there is no result to wait for.
    if (route < 0)
        co_return;
    co_await root->result(route);
}
