/*
 * Loads the titles of one collection screen once and derives what the page shows from them.
 * Construction only wires up the watched test and the store's change signal; componentComplete()
 * reads the stored layout choice, draws the waiting state and starts load(). The setters for
 * filters, status, dimming and layout store their value and then call redraw(), which recomputes
 * the visible entries from the full list, hands them to the model and emits changed().
 * removeEntry() takes a title out before the service answers and puts it back on failure.
 */
#include "features/collection/collection_controller.h"

#include "core/session/interactions_store.h"
#include "features/collection/genre_vocabulary.h"

#include <algorithm>

CollectionController::CollectionController(QObject *parent) : QObject(parent)
{
    // The callback captures this without a guard, which holds because the model is a member and
    // dies with the controller.
    m_model.setWatchedTest([this](const ApiContent &title) { return isWatched(title); });
    // Marks set anywhere (a row here, the detail page, the player, a sign-out) redraw the page:
    // counts, the status split and dimming follow; the titles are not asked for again.
    connect(&InteractionsStore::instance(), &InteractionsStore::changed, this, &CollectionController::redraw);
}

CollectionController::~CollectionController() = default;

void CollectionController::componentComplete()
{
    // QML assigns the initial properties before this call, in no dependable order. Until the flag
    // is set, the title, layout and width setters only store their values, so nothing is drawn
    // from a half-configured page.
    m_started = true;
    // Skipped when setListView() ran before completion, so that an explicit choice is not
    // overwritten by the stored one.
    if (!m_listViewRead) {
        m_listView = StructureChoice::listFor(m_title);
        m_listViewRead = true;
    }
    if (m_showFilters) {
        if (const auto known = GenreVocabulary::cached(); known && !known->isEmpty())
            m_genreNames = *known;
        else
            loadGenres();
    }
    // Drawing before the load gives the page its skeleton face while the request is under way. The
    // task load() returns is dropped on purpose: a QCoro task starts at once and runs on without
    // being awaited.
    redraw();
    load();
}

void CollectionController::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    emit titleChanged();
    if (!m_started)
        return;
    // A list renamed while open keeps the choice made on it; otherwise the new name's applies.
    if (m_chosenHere)
        StructureChoice::remember(m_title, m_listView);
    else
        m_listView = StructureChoice::listFor(m_title);
    redraw();
}

void CollectionController::setAllowListView(bool allow)
{
    if (allow == m_allowListView)
        return;
    m_allowListView = allow;
    emit configChanged();
    if (m_started)
        redraw();
}

void CollectionController::setRemover(QObject *remover)
{
    // An object of another type casts to null and counts as having no remover.
    auto *owner = qobject_cast<CollectionRemover *>(remover);
    if (owner == m_remover)
        return;
    m_remover = owner;
    emit configChanged();
}

void CollectionController::setPageWidth(double width)
{
    // qFuzzyCompare is unreliable when a value is 0, which is the starting width, so both sides
    // are shifted by 1.
    if (qFuzzyCompare(width + 1, m_pageWidth + 1))
        return;
    m_pageWidth = width;
    const CollectionGrid next = collectionGrid(width);
    // Must be computed before m_grid is overwritten. A new tile size alone needs only
    // gridChanged(); a new column count means the model has to regroup its titles.
    const bool columnsMove = next.columns != m_grid.columns;
    m_grid = next;
    emit gridChanged();
    if (columnsMove && m_started)
        redraw();
}

const QList<CollectionEntry> &CollectionController::items() const
{
    static const QList<CollectionEntry> none;
    return m_items ? *m_items : none;
}

// The total from the loaded page wins over the number of entries held: with a total of 120 and 48
// entries this gives 120.
qint64 CollectionController::count() const
{
    return m_total.value_or(itemCount());
}

bool CollectionController::isWatched(const ApiContent &title) const
{
    return title.contentId != 0 && InteractionsStore::instance().has(Interaction::watched, title.contentId);
}

// Counts over the whole collection, whatever the filters hide; shownCount() is the filtered
// figure.
int CollectionController::watchedCount() const
{
    int watched = 0;
    for (const CollectionEntry &e : items())
        watched += isWatched(e.title) ? 1 : 0;
    return watched;
}

// The order matters: a failed load also leaves m_items unset, so testing that first would show the
// skeleton forever. "empty" covers both a collection without titles and filters that hide them
// all.
QString CollectionController::face() const
{
    if (m_failed)
        return QStringLiteral("error");
    if (!m_items)
        return QStringLiteral("skeleton");
    return m_model.count() == 0 ? QStringLiteral("empty") : QStringLiteral("titles");
}

QString CollectionController::messageTitle() const
{
    if (m_failed)
        return collectionErrorMessage().title;
    return collectionEmptyMessage(m_status, m_filters).title;
}

QString CollectionController::messageDetail() const
{
    if (m_failed)
        return collectionErrorMessage().detail;
    return collectionEmptyMessage(m_status, m_filters).detail;
}

void CollectionController::redraw()
{
    // Filtering starts from the full list each time, so loosening a filter brings entries back
    // without a request. A column count of 0 stands for the list layout.
    const QList<CollectionEntry> shown = collectionVisible(
        items(), m_showFilters, m_filters, m_status, [this](const ApiContent &t) { return isWatched(t); });
    m_model.show(shown, listView() ? 0 : m_grid.columns);
    emit changed();
}

void CollectionController::setFilters(const QVariantMap &filters)
{
    applyFilters(CollectionFilterState::fromMap(filters));
}

void CollectionController::applyFilters(const CollectionFilterState &filters)
{
    m_filters = filters;
    redraw();
}

void CollectionController::setStatus(const QString &status)
{
    m_status = watchStatusFromKey(status);
    redraw();
}

void CollectionController::setDimWatched(bool dim)
{
    m_dimWatched = dim;
    redraw();
}

void CollectionController::setListView(bool listView)
{
    StructureChoice::remember(m_title, listView);
    m_listView = listView;
    m_listViewRead = true;
    m_chosenHere = true;
    redraw();
}

QCoro::Task<void> CollectionController::load()
{
    // The page may be closed while the request is suspended. The guard then turns null, and no
    // member may be touched after the co_await until it has been checked.
    const QPointer<CollectionController> self(this);
    std::optional<ApiPage> page;
    try {
        auto task = runCollectionFetch(m_fetch);
        page = co_await std::move(task);
    } catch (...) {
    }
    if (!self)
        co_return;
    if (!page) {
        m_failed = true;
    } else {
        QList<CollectionEntry> entries;
        // Keys come from a counter and not from contentId, so two entries with the same id, or
        // with id 0, can still be told apart.
        entries.reserve(page->items.size());
        for (const ApiContent &title : page->items)
            entries.push_back({title, m_nextKey++});
        m_items = std::move(entries);
        m_total = page->total;
    }
    redraw();
    emit settled();
}

QCoro::Task<void> CollectionController::loadGenres()
{
    const QPointer<CollectionController> self(this);
    auto task = GenreVocabulary::load();
    QStringList genres = co_await std::move(task);
    if (!self || genres.isEmpty())
        co_return;
    m_genreNames = std::move(genres);
    emit genresChanged();
}

void CollectionController::remove(const QString &key)
{
    // Text that is not a number converts to 0. Keys start at 1, so such a call finds no entry and
    // does nothing.
    removeEntry(key.toULongLong());
}

QCoro::Task<void> CollectionController::removeEntry(quint64 key)
{
    if (!m_remover || !m_items)
        co_return;
    const auto at = std::find_if(m_items->cbegin(), m_items->cend(),
                                 [key](const CollectionEntry &e) { return e.key == key; });
    if (at == m_items->cend() || at->title.contentId == 0)
        co_return;
    // Position and entry are copied out first, because removeAt() invalidates the iterator and the
    // entry is needed again if the removal fails.
    const qsizetype position = at - m_items->cbegin();
    const CollectionEntry entry = *at;
    m_items->removeAt(position);
    if (m_total && *m_total > 0)
        *m_total -= 1;
    redraw();

    const QPointer<CollectionController> self(this);
    QPointer<CollectionRemover> owner = m_remover;
    bool removed = false;
    try {
        auto task = owner->removeTitle(entry.title.contentId);
        removed = co_await std::move(task);
    } catch (...) {
    }
    // A refusal and an exception both leave removed false and lead to the reinsertion. An entry
    // taken from position 5 goes back at position 3 if only three entries are left by then.
    if (removed || !self || !m_items)
        co_return;
    // Other removals may have run meanwhile: the old place, within the list of now.
    m_items->insert(std::clamp<qsizetype>(position, 0, m_items->size()), entry);
    if (m_total)
        *m_total += 1;
    redraw();
}

#include "moc_collection_controller.cpp"
