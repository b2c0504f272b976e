/*
 * Gives QML a shared helper object that works out initials and turns a card's variant map back
 * into the arguments of openList(), which runs in the background.
 */
#include "features/collection/list_card_kit.h"

#include "features/collection/list_item.h"
#include "core/utils/background.h"
#include "core/utils/log.h"
#include "features/collection/list_page_controller.h"

#include <QJSEngine>
#include <QQuickItem>

ListCardKit *ListCardKit::create(QQmlEngine *, QJSEngine *)
{
    // One instance serves the whole run; C++ ownership keeps a QML engine from deleting it while
    // this pointer still refers to it.
    static auto *kit = new ListCardKit;
    QJSEngine::setObjectOwnership(kit, QJSEngine::CppOwnership);
    return kit;
}

QString ListCardKit::initialOf(const QString &text)
{
    return displayInitial(text.trimmed());
}

void ListCardKit::openFromIndex(QQuickItem *context, const QVariantMap &item)
{
    ListPageArgs args;
    args.id = item.value(QStringLiteral("id")).toLongLong();
    args.name = item.value(QStringLiteral("name")).toString();
    args.description = textOfVariant(item.value(QStringLiteral("description")));
    args.itemCount = item.value(QStringLiteral("itemCount")).toLongLong();
    const QString owner = item.value(QStringLiteral("owner")).toString();
    // Only a missing name falls back to the handle; an empty one is passed on as it is.
    args.ownerName = textOfVariant(item.value(QStringLiteral("ownerName"))).value_or(owner);
    args.ownerImage = textOfVariant(item.value(QStringLiteral("ownerImage")));
    args.owner = owner;
    runInBackground(openList(context, std::move(args)), lcList, "list not opened");
}

#include "moc_list_card_kit.cpp"
