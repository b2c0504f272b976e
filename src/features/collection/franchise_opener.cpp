#include "features/collection/franchise_opener.h"

#include "core/navigation/navigator.h"

#include <QPointer>
#include <QQuickItem>
#include <QUrl>

namespace {
constexpr char kFranchiseScreen[] = "qrc:/Quintaro/Collection/FranchiseScreen.qml";
}

QCoro::Task<void> openFranchise(QQuickItem *context, QString name, QString slug, std::optional<QString> description)
{
    if (slug.isEmpty() || !context)
        co_return;
    QPointer<Navigator> navigator = Navigator::of(context);
    if (!navigator)
        co_return;
    const int route = navigator->push(QUrl(QString::fromLatin1(kFranchiseScreen)),
                                      {{QStringLiteral("slug"), slug},
                                       {QStringLiteral("name"), name},
                                       {QStringLiteral("description"), description.value_or(QString())}});
    if (route < 0)
        co_return;
    co_await navigator->result(route);
}
