#include "features/collection/list_card_kit.h"

#include "core/api/api_client.h"
#include "features/collection/list_item.h"
#include "core/catalogue/lists_api.h"
#include "core/catalogue/saved_api.h"
#include "core/utils/background.h"
#include "core/utils/format.h"
#include "core/utils/log.h"
#include "core/widgets/app_snack_bar.h"
#include "features/collection/list_page_controller.h"
#include "features/collection/list_sheet_controller.h"

#include <QJSEngine>

#include <algorithm>
#include <QQuickItem>

ListCardKit *ListCardKit::create(QQmlEngine *, QJSEngine *)
{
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
    args.ownerName = textOfVariant(item.value(QStringLiteral("ownerName"))).value_or(owner);
    args.ownerImage = textOfVariant(item.value(QStringLiteral("ownerImage")));
    args.owner = owner;
    runInBackground(openList(context, std::move(args)), lcList, "list not opened");
}

PublicListsController::PublicListsController(QObject *parent) : QObject(parent) {}

ApiClient &PublicListsController::client() const
{
    return m_client ? *m_client : api();
}

ListItem PublicListsController::resolve(const ListItem &item) const
{
    return m_overrides.value(item.id, item);
}

QList<ListItem> PublicListsController::listItems() const
{
    QList<ListItem> out;
    for (const ListItem &item : m_items)
        out.append(resolve(item));
    return out;
}

QVariantList PublicListsController::items() const
{
    QVariantList out;
    for (const ListItem &item : listItems())
        out.append(item.toVariant());
    return out;
}

void PublicListsController::load()
{
    runInBackground(loadNow(), lcList, "public lists not loaded");
}

QCoro::Task<void> PublicListsController::loadNow()
{
    const int generation = ++m_generation;
    const QPointer<PublicListsController> self(this);
    try {
        auto fetch = fetchPublicLists(QStringLiteral("votes"), QString(), client());
        const ApiListPage page = co_await std::move(fetch);
        if (!self || generation != m_generation)
            co_return;
        m_items.clear();
        for (const ApiList &list : page.items)
            m_items.append(ListItem::fromIndex(list));
        m_phase = QStringLiteral("ready");
    } catch (...) {
        if (!self || generation != m_generation)
            co_return;
        m_phase = m_items.isEmpty() ? QStringLiteral("failed") : m_phase;
    }
    emit changed();
}

void PublicListsController::vote(qint64 listId, int value)
{
    runInBackground(voteNow(listId, value), lcList, "vote not sent");
}

QCoro::Task<void> PublicListsController::voteNow(qint64 listId, int value)
{
    const auto found = std::find_if(m_items.cbegin(), m_items.cend(), [listId](const ListItem &i) { return i.id == listId; });
    if (found == m_items.cend())
        co_return;
    const ListItem current = resolve(*found);
    if (value == current.myVote)
        value = 0;
    const std::optional<ListItem> previous = m_overrides.contains(listId) ? std::optional(m_overrides.value(listId)) : std::nullopt;
    m_overrides.insert(listId, current.copyWith(current.score + value - current.myVote, value));
    emit changed();
    const QPointer<PublicListsController> self(this);
    bool ok = true;
    try {
        auto sending = SavedApi::voteList(listId, value, client());
        co_await std::move(sending);
    } catch (...) {
        ok = false;
    }
    if (!self || ok)
        co_return;
    if (previous)
        m_overrides.insert(listId, *previous);
    else
        m_overrides.remove(listId);
    emit changed();
    if (m_view)
        showAppSnackBar(m_view, {QStringLiteral("That vote didn't register"),
                                 QStringLiteral("Check your connection and try again."), AppSnackKind::Error, {}});
}

void PublicListsController::newList()
{
    runInBackground(newListNow(), lcList, "list not made");
}

QCoro::Task<void> PublicListsController::newListNow()
{
    const QPointer<PublicListsController> self(this);
    auto sheet = showNewListSheet(m_view);
    const std::optional<MyList> made = co_await std::move(sheet);
    if (!made || !self)
        co_return;
    if (!made->isPrivate()) {
        auto reload = loadNow();
        co_await std::move(reload);
        if (!self)
            co_return;
    }
    if (m_view)
        showAppSnackBar(m_view, {QStringLiteral("Created \"") + made->name + QLatin1Char('"'),
                                 made->isPrivate() ? QStringLiteral("Find it under My Lists") : QString(),
                                 AppSnackKind::Success, {}});
}
