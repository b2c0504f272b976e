/*
 * Filter changes, retries and catalogue announcements all end in fetch(), which either stores an
 * answer in m_items, m_total and m_capped or sets m_error. redraw() then rebuilds the model from
 * visible() and emits changed(), on which the page rereads the face and the count line. An unset
 * m_items means that no answer is held, which is different from an answer with no titles. The
 * coroutines are started without being awaited, so they check that the controller still exists
 * after they resume.
 */
#include "features/browse/browse_controller.h"

#include "core/api/catalogue_updates.h"
#include "core/catalogue/catalogue_api.h"
#include "core/telemetry/debouncer.h"
#include "core/telemetry/scheduler.h"
#include "features/collection/collection_filters.h"
#include "features/collection/genre_vocabulary.h"

namespace {

const QString kBrowsePath = QStringLiteral("/api/content/browse");

} // namespace

BrowseController::BrowseController(QObject *parent) : QObject(parent) {}

BrowseController::~BrowseController()
{
    // Closing the page: no more listening and no waiting fetch; answers still on the way are
    // dropped by their own check.
    disconnect(m_updates);
    // Null until the first filter change, since only applyFilters() creates it.
    if (m_debouncer)
        m_debouncer->cancel();
}

void BrowseController::setScheduler(Scheduler &scheduler)
{
    m_scheduler = &scheduler;
    // Dropped so that the next debouncer() call builds one on the new scheduler.
    m_debouncer.reset();
}

Debouncer &BrowseController::debouncer()
{
    if (!m_debouncer)
        m_debouncer = std::make_unique<Debouncer>(m_scheduler ? *m_scheduler : Scheduler::system(), kDebounceMs, this);
    return *m_debouncer;
}

bool BrowseController::debouncePending() const
{
    return m_debouncer && m_debouncer->pending();
}

void BrowseController::componentComplete()
{
    // An empty cached list counts as no list and is loaded again.
    if (const auto known = GenreVocabulary::cached(); known && !known->isEmpty())
        m_genreNames = *known;
    else
        loadGenres();
    redraw();
    fetch();
    // The refetch leaves m_items in place, so the present titles stay up until the new answer
    // replaces them.
    m_updates = connect(&CatalogueUpdates::instance(), &CatalogueUpdates::announced, this,
                        [this](const QString &path) {
                            if (path == kBrowsePath)
                                fetch();
                        });
}

void BrowseController::setPageWidth(double width)
{
    // qFuzzyCompare() is unreliable when a value is 0, which is where m_pageWidth starts, so both
    // sides are shifted by 1.
    if (qFuzzyCompare(width + 1, m_pageWidth + 1))
        return;
    m_pageWidth = width;
    const BrowseGrid next = browseGrid(width);
    const bool columnsMove = next.columns != m_grid.columns;
    m_grid = next;
    emit gridChanged();
    // The model depends on the column count only. Going from 1000 to 1020 px keeps 6 columns, so
    // just the tile sizes change, through gridChanged().
    if (columnsMove)
        redraw();
}

QList<ApiContent> BrowseController::visible() const
{
    if (!m_items)
        return {};
    if (m_filters.genres.isEmpty())
        return *m_items;
    // Only the genres are copied, because the service has already applied the other filters to the
    // held page.
    CollectionFilterState genresOnly;
    genresOnly.genres = m_filters.genres;
    return applyCollectionFilters(*m_items, genresOnly);
}

QString BrowseController::countText() const
{
    if (!m_items)
        return {};
    return browseCountLabel(m_total, m_capped, !m_filters.genres.isEmpty(), m_model.count());
}

QString BrowseController::face() const
{
    // Held titles win over an error: a failed background refresh sets m_error, yet the face stays
    // "grid" or "empty".
    if (!m_items)
        return m_error ? QStringLiteral("error") : QStringLiteral("loading");
    return m_model.count() == 0 ? QStringLiteral("empty") : QStringLiteral("grid");
}

QString BrowseController::emptyDetail() const
{
    return m_filters.hasAny() ? QStringLiteral("Try clearing a filter or two.")
                              : QStringLiteral("There is nothing to browse right now.");
}

void BrowseController::redraw()
{
    QList<CollectionEntry> entries;
    const QList<ApiContent> shown = visible();
    entries.reserve(shown.size());
    // Keys restart at 1 on each redraw, so a key stands for a position in the list and not for a
    // title.
    quint64 key = 1;
    for (const ApiContent &title : shown)
        entries.push_back({title, key++});
    m_model.show(entries, m_grid.columns);
    emit changed();
}

void BrowseController::setFilters(const QVariantMap &filters)
{
    applyFilters(CollectionFilterState::fromMap(filters));
}

void BrowseController::applyFilters(const CollectionFilterState &next)
{
    // The first change beyond sort and order drops the preset's countries for good.
    m_presetActive = m_presetActive && sameFilters(m_filters, next);
    // Must come after the comparison above, which needs the old filters.
    m_filters = next;
    m_items.reset();
    m_error = false;
    redraw();
    debouncer().trigger([this] { fetch(); });
}

void BrowseController::retry()
{
    m_error = false;
    // A fetch still waiting would only repeat the one started below.
    if (m_debouncer)
        m_debouncer->cancel();
    redraw();
    fetch();
}

QCoro::Task<void> BrowseController::fetch()
{
    // Each call takes a new number, so an earlier call that resumes later finds a mismatch and
    // leaves the state alone.
    const int generation = ++m_generation;
    const QueryItems query = browseQuery(m_filters, m_presetActive ? browsePresetCountries() : QStringList());
    const QPointer<BrowseController> self(this);
    std::optional<ApiPage> page;
    try {
        auto task = fetchBrowse(query);
        page = co_await std::move(task);
    } catch (...) {
    }
    // self is tested first because m_generation is a member and cannot be read once the controller
    // is gone. An exception has left page empty and is handled below as a failure.
    if (!self || generation != m_generation)
        co_return;
    if (page) {
        m_items = page->items;
        m_total = page->total;
        m_capped = page->capped;
        m_error = false;
    } else {
        m_error = true;
    }
    redraw();
    emit settled();
}

QCoro::Task<void> BrowseController::loadGenres()
{
    const QPointer<BrowseController> self(this);
    auto task = GenreVocabulary::load();
    QStringList genres = co_await std::move(task);
    if (!self || genres.isEmpty())
        co_return;
    m_genreNames = std::move(genres);
    emit genresChanged();
}

#include "moc_browse_controller.cpp"
