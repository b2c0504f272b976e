/*
 * Pushes a franchise's page inside a column of limited width and then waits for that route's
 * result, so that a caller can act once the viewer is back.
 */
#include "features/collection/franchise_opener.h"

#include "core/navigation/navigator.h"

#include <QPointer>
#include <QQuickItem>
#include <QUrl>

namespace {
constexpr char kFranchiseScreen[] = "qrc:/Quintaro/Collection/FranchiseScreen.qml";
constexpr char kFranchiseColumn[] = "qrc:/Quintaro/Navigation/CappedColumn.qml";
constexpr int kFranchiseMaxWidth = 1100;
}

QCoro::Task<void> openFranchise(QQuickItem *context, QString name, QString slug, std::optional<QString> description)
{
    if (slug.isEmpty() || !context)
        co_return;
    QPointer<Navigator> navigator = Navigator::of(context);
    if (!navigator)
        co_return;
    // The URL pushed is the column's; the screen's own URL and properties travel nested inside the
    // column's properties. A missing description goes as an invalid variant, which stays distinct
    // from an empty text.
    const QVariantMap screen{{QStringLiteral("slug"), slug},
                             {QStringLiteral("name"), name},
                             {QStringLiteral("description"), description ? QVariant(*description) : QVariant()}};
    const int route = navigator->push(QUrl(QString::fromLatin1(kFranchiseColumn)),
                                      {{QStringLiteral("maxWidth"), kFranchiseMaxWidth},
                                       {QStringLiteral("screenUrl"), QUrl(QString::fromLatin1(kFranchiseScreen))},
                                       {QStringLiteral("screenProperties"), screen}});
    // A negative route is taken as a push that did not happen, so there is no result to wait for.
    if (route < 0)
        co_return;
    auto closing = navigator->result(route);
    co_await std::move(closing);
}
