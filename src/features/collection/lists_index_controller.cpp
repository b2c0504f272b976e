/*
 * Loads the public lists for one type and sort, keeps the fetched rows in m_items and lays the
 * viewer's votes over them in m_overrides. What the page shows (results, caption, face) is
 * computed from those two and the query each time it is read, so a change is made by updating the
 * fields and then emitting changed, which also refills the rows model. Loads start from start(), a
 * new type or sort, a catalogue announcement or a newly made list that isn't private. Each
 * coroutine checks after its wait that the controller still exists before touching it.
 */
#include "features/collection/lists_index_controller.h"

#include "core/api/api_client.h"
#include "core/api/catalogue_updates.h"
#include "core/catalogue/interactions_api.h"
#include "core/catalogue/lists_api.h"
#include "core/catalogue/saved_api.h"
#include "core/session/auth_service.h"
#include "core/utils/background.h"
#include "core/utils/log.h"
#include "core/widgets/app_snack_bar.h"
#include "features/collection/collections_head.h"
#include "features/collection/list_sheet_controller.h"

#include <algorithm>

namespace {
// Compared with each announced path; announcements for other paths are ignored.
constexpr char kListsPath[] = "/api/lists/public";

QVariantList optionsOf(std::initializer_list<std::pair<const char *, const char *>> pairs)
{
    QVariantList out;
    for (const auto &[value, label] : pairs)
        out.append(QVariantMap{{QStringLiteral("value"), QString::fromUtf8(value)},
                               {QStringLiteral("label"), QString::fromUtf8(label)}});
    return out;
}
} // namespace

ListsIndexController::ListsIndexController(QObject *parent) : QObject(parent)
{
    // Connected before any outside handler can be, so directly connected handlers of changed find
    // the rows model already up to date. Every face but "grid" empties it.
    connect(this, &ListsIndexController::changed, this, [this] {
        m_rowsModel.setRows(face() == QLatin1String("grid") ? results() : QVariantList{});
    });
}

ListsIndexController::~ListsIndexController()
{
    // A controller that was never started holds an empty connection, for which this does nothing.
    disconnect(m_updates);
}

ApiClient &ListsIndexController::client() const
{
    return m_client ? *m_client : api();
}

AuthService &ListsIndexController::auth() const
{
    return m_auth ? *m_auth : AuthService::instance();
}

void ListsIndexController::start()
{
    // A second run would connect again, and each announcement would then load twice.
    if (m_started)
        return;
    m_started = true;
    // The source is read once here, so a later setUpdates has no effect. An announced reload calls
    // load directly instead of refetch, which keeps the present rows on screen until the answer
    // arrives.
    m_updates = connect(m_updatesSource ? m_updatesSource : &CatalogueUpdates::instance(), &CatalogueUpdates::announced, this, [this](const QString &path) {
        if (path == QLatin1String(kListsPath))
            runInBackground(load(), lcList, "lists index not reloaded");
    });
    runInBackground(load(), lcList, "lists index not loaded");
}

QVariantList ListsIndexController::typeOptions()
{
    return optionsOf({{"MOVIE", "Movies"}, {"SERIES", "Series"}, {"ANIME", "Anime"}, {"ASIAN", "Asian"}});
}

QVariantList ListsIndexController::sortOptions()
{
    return optionsOf({{"votes", "Top voted"}, {"saved", "Most saved"}, {"items", "Most titles"}, {"new", "Newest"},
                      {"az", "A\u2013Z"}});
}

QList<ListItem> ListsIndexController::resultsFrom(const QList<ListItem> &items,
                                                  const QHash<qint64, ListItem> &overrides, const QString &query,
                                                  const QString &sort)
{
    const QString lowered = query.toLower();
    QList<ListItem> kept;
    for (const ListItem &item : items) {
        // Both sides are lowered, so the match ignores case. A row stays if any one of the texts
        // contains the query, and an empty query keeps every row.
        if (!lowered.isEmpty() && !item.name.toLower().contains(lowered)
            && !item.displayName().toLower().contains(lowered)
            && !item.description.value_or(QString()).toLower().contains(lowered))
            continue;
        // The override goes in before sorting, so a fresh vote moves the row: one voted from 10 to
        // 11 passes another at 10 under "votes".
        kept.append(overrides.value(item.id, item));
    }
    auto by = [&kept](auto key) {
        // Stability keeps rows with equal keys in the order the service sent them.
        std::stable_sort(kept.begin(), kept.end(), [&key](const ListItem &a, const ListItem &b) { return key(a, b); });
    };
    if (sort == QLatin1String("votes"))
        by([](const ListItem &a, const ListItem &b) { return a.score > b.score; });
    else if (sort == QLatin1String("saved"))
        by([](const ListItem &a, const ListItem &b) { return a.saves > b.saves; });
    else if (sort == QLatin1String("items"))
        by([](const ListItem &a, const ListItem &b) { return a.itemCount > b.itemCount; });
    else if (sort == QLatin1String("az"))
        // QString's operator< compares UTF-16 code units: case-sensitive, no locale.
        by([](const ListItem &a, const ListItem &b) { return a.name < b.name; });
    return kept;
}

QVariantList ListsIndexController::results() const
{
    QVariantList out;
    for (const ListItem &item : resultItems())
        out.append(item.toVariant());
    return out;
}

QString ListsIndexController::caption() const
{
    if (!m_items)
        return QStringLiteral("Loading\u2026");
    // Without a query this is the service's total, which can exceed the rows held; with one it is
    // the number of matches. With a total of 140, 20 rows held and 3 matching, it goes from 140 to
    // 3.
    const qint64 n = m_query.isEmpty() ? m_total.value_or(0) : resultItems().size();
    return countCaption(n, QStringLiteral("list"), QStringLiteral("lists"));
}

QString ListsIndexController::face() const
{
    // The error counts only while no rows are held, so a failed reload leaves the grid standing.
    if (!m_items)
        return m_error ? QStringLiteral("error") : QStringLiteral("loading");
    // A query that matches nothing gives "empty" just as an empty answer does.
    return resultItems().isEmpty() ? QStringLiteral("empty") : QStringLiteral("grid");
}

void ListsIndexController::setFranchisesMode(bool on)
{
    if (m_franchisesMode == on)
        return;
    m_franchisesMode = on;
    // The head block comes back with an empty field: the filter goes with it.
    if (!on)
        m_query.clear();
    emit changed();
}

void ListsIndexController::chooseType(const QString &type)
{
    m_type = type;
    refetch();
}

void ListsIndexController::chooseSort(const QString &sort)
{
    m_sort = sort;
    refetch();
}

// Drops everything tied to the old type or sort before emitting, so the face turns to "loading" at
// once and no old row appears under the new choice. The query is kept.
void ListsIndexController::refetch()
{
    m_items.reset();
    m_total.reset();
    m_error = false;
    m_overrides.clear();
    emit changed();
    runInBackground(load(), lcList, "lists index not loaded");
}

void ListsIndexController::setQuery(const QString &query)
{
    m_query = query;
    emit changed();
}

QCoro::Task<void> ListsIndexController::load()
{
    // Copies of what this request asks for, compared with the members after the wait. If the
    // viewer moves from "MOVIE" to "SERIES" meanwhile, the "MOVIE" answer or failure is dropped.
    const QString type = m_type;
    const QString sort = m_sort;
    const QPointer<ListsIndexController> self(this);
    std::optional<ApiListPage> page;
    try {
        auto fetch = fetchPublicLists(sort, type, client());
        page = co_await std::move(fetch);
    } catch (...) {
        if (!self || type != m_type || sort != m_sort)
            co_return;
        m_error = true;
        emit changed();
        emit settled();
        co_return;
    }
    if (!self || type != m_type || sort != m_sort)
        co_return;
    QList<ListItem> items;
    for (const ApiList &list : page->items)
        items.append(ListItem::fromIndex(list));
    m_items = std::move(items);
    m_total = page->total;
    // Shows the cards before progress is asked for, so they don't wait for the second request;
    // settled follows once that is done.
    emit changed();
    auto progress = loadProgress(type, sort);
    co_await std::move(progress);
    if (self)
        emit settled();
}

// Adds watched counts to the held rows for a signed-in viewer. The type and sort come by value
// because the coroutine needs them after its wait.
QCoro::Task<void> ListsIndexController::loadProgress(QString type, QString sort)
{
    if (!auth().isSignedIn() || !m_items || m_items->isEmpty())
        co_return;
    QList<qint64> ids;
    for (const ListItem &item : *m_items)
        if (!item.watchedCount)
            ids.append(item.id);
    if (ids.isEmpty())
        co_return;
    const QPointer<ListsIndexController> self(this);
    auto fetch = fetchCollectionProgress({}, ids, client());
    const CollectionProgress progress = co_await std::move(fetch);
    // The rows are checked again because choosing the same type or sort anew clears them without
    // changing either key.
    if (!self || progress.lists.isEmpty() || type != m_type || sort != m_sort || !m_items)
        co_return;
    for (ListItem &item : *m_items)
        if (const auto found = progress.lists.constFind(item.id); found != progress.lists.constEnd())
            item = item.copyWith(std::nullopt, std::nullopt, *found);
    // An override replaces its whole row in the results, so it needs the count too; otherwise a
    // voted card would show no progress.
    for (auto it = m_overrides.begin(); it != m_overrides.end(); ++it)
        if (const auto found = progress.lists.constFind(it.key()); found != progress.lists.constEnd())
            it.value() = it.value().copyWith(std::nullopt, std::nullopt, *found);
    emit changed();
}

void ListsIndexController::vote(qint64 listId, int value)
{
    runInBackground(voteTask(listId, value), lcList, "vote not sent");
}

QCoro::Task<void> ListsIndexController::voteTask(qint64 listId, int value)
{
    if (!m_items)
        co_return;
    const auto found = std::find_if(m_items->cbegin(), m_items->cend(),
                                    [listId](const ListItem &i) { return i.id == listId; });
    if (found == m_items->cend())
        co_return;
    // Starts from the override if there is one, so a second vote builds on the first and not on
    // the fetched score.
    const ListItem current = m_overrides.value(listId, *found);
    // Repeating the present vote withdraws it.
    if (value == current.myVote)
        value = 0;
    // None means the row had no override, which the rollback undoes by removal instead of by
    // restoring a value.
    const std::optional<ListItem> previous =
        m_overrides.contains(listId) ? std::optional(m_overrides.value(listId)) : std::nullopt;
    // The old vote is taken out as the new one goes in. From score 10 with vote 1, voting -1 gives
    // 10 - 1 - 1 = 8, and voting 1 again gives 10 + 0 - 1 = 9.
    m_overrides.insert(listId, current.copyWith(current.score + value - current.myVote, value));
    emit changed();
    const QPointer<ListsIndexController> self(this);
    bool refused = false;
    try {
        auto sending = SavedApi::voteList(listId, value, client());
        co_await std::move(sending);
    } catch (...) {
        refused = true;
    }
    // After an accepted vote the override stays, as the fetched row still has the old score.
    if (!self || !refused)
        co_return;
    if (previous)
        m_overrides.insert(listId, *previous);
    else
        m_overrides.remove(listId);
    emit changed();
    message(QStringLiteral("That vote didn't register"), QStringLiteral("Check your connection and try again."), true);
}

void ListsIndexController::createList()
{
    runInBackground(createListTask(), lcList, "list not made");
}

QCoro::Task<void> ListsIndexController::createListTask()
{
    const QPointer<ListsIndexController> self(this);
    auto sheet = showNewListSheet(m_view);
    const std::optional<MyList> made = co_await std::move(sheet);
    // None means the sheet was closed without a list, so nothing is reloaded or announced.
    if (!made || !self)
        co_return;
    auto after = listCreated(*made);
    co_await std::move(after);
}

QCoro::Task<void> ListsIndexController::listCreated(MyList made)
{
    const QPointer<ListsIndexController> self(this);
    // A private list doesn't call for a reload of the public index. Otherwise the reload is
    // awaited first, so the message appears once the new answer has been handled.
    if (!made.isPrivate()) {
        auto reload = load();
        co_await std::move(reload);
        if (!self)
            co_return;
    }
    message(QStringLiteral("Created \"") + made.name + QLatin1Char('"'),
            made.isPrivate() ? QStringLiteral("Find it under My Lists") : QString(), false);
}

void ListsIndexController::message(const QString &title, const QString &detail, bool error)
{
    // Emitted even when there is no view to hold the snack bar.
    emit messaged(title, detail);
    if (m_view)
        showAppSnackBar(m_view, {title, detail, error ? AppSnackKind::Error : AppSnackKind::Success, {}});
}

#include "moc_lists_index_controller.cpp"
