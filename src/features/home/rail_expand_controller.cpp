/*
 * Drives a page that shows a rail's titles in full, from its seed through loading, filtering and
 * the flight of its cards. Changes to m_state are followed by recompute(), which derives the
 * counts, face and notes and passes the visible titles to the model. The rail's loader and the
 * filtered listing both supply titles, and their answers pass through applyWhenSettled(), which
 * holds them until setRouteStatus() reports the route completed. m_listingGen decides which answer
 * still counts.
 */
#include "features/home/rail_expand_controller.h"

#include "core/catalogue/home_api.h"
#include "core/navigation/navigator.h"
#include "core/session/interactions_store.h"
#include "core/widgets/app_snack_bar.h"
#include "features/collection/genre_vocabulary.h"
#include "features/home/home_page_order.h"
#include "features/home/see_all_rules.h"
#include "features/home/title_maps.h"

namespace {

// Counted from the last change: three filter changes 100 ms apart lead to one request, 250 ms
// after the third.
constexpr int kDebounceMs = 250;

// The slice is taken by value because the coroutine still reads it after the wait, when a caller's
// reference could be gone.
QCoro::Task<ApiPage> latestSlice(int limit, QString slice)
{
    const ContentSlices slices = co_await fetchLatest(limit);
    ApiPage page;
    page.items = sliceOf(slices, slice);
    page.total = page.items.size();
    co_return page;
}

QCoro::Task<ApiPage> topRatedSlice(int limit, QString slice)
{
    const ApiPage all = co_await fetchTopRated(limit);
    ApiPage page;
    // The limit counts before the split by type: if 30 of 100 fetched titles belong to the slice,
    // the page holds 30 and reports a total of 30.
    page.items = sliceOf(sliceByType(all.items), slice);
    page.total = page.items.size();
    co_return page;
}

QString latin1(const char *s)
{
    return QString::fromLatin1(s);
}

} // namespace

RailExpandDerived deriveRailExpand(const RailExpandConfig &config, const RailExpandState &state,
                                   const std::function<bool(const ApiContent &)> &isWatched)
{
    RailExpandDerived d;
    const bool serverFiltered = config.serverFiltered;
    // Filtering on the service wins, so the two kinds are never both in force.
    d.clientFiltered = !serverFiltered && config.clientFilters;
    // Local filters make the service's total meaningless, so the matches are counted instead.
    // Otherwise the total wins over what is held: 40 titles of a total of 120 read as "120
    // titles". The watch status plays no part in this count.
    if (d.clientFiltered)
        d.shownCount = int(clientFiltered(state.items, state.filters).size());
    else if (state.total)
        d.shownCount = int(*state.total);
    else
        d.shownCount = int(state.items.size());
    // A seed, a known total or an error each end the first load. A total of 0 counts as known, so
    // an empty answer leads to the note and not to an endless skeleton.
    d.firstLoad = state.items.isEmpty() && !state.total && !state.error && config.hasLoader;
    d.sortChoiceShown = !serverFiltered && !d.clientFiltered && !config.withNote;
    d.toolbarShown = !d.firstLoad && !state.error && (serverFiltered || !state.items.isEmpty());
    // True when sorting covers just a part of the rail, such as 40 titles held out of 120.
    d.sortedWithinNote = d.sortChoiceShown && state.filters.sort != QLatin1String("Default")
                         && state.items.size() < d.shownCount;
    if (!state.items.isEmpty())
        d.countText = QStringLiteral("%1 %2").arg(d.shownCount).arg(d.shownCount == 1 ? latin1("title") : latin1("titles"));
    // Counted over the held titles, not the visible ones, so choosing a status does not change it.
    for (const ApiContent &c : state.items)
        d.watchedCount += isWatched(c) ? 1 : 0;
    d.visible = visibleTitles(state.items, {state.status, serverFiltered, config.clientFilters, state.filters},
                              isWatched);
    // The order decides: a refetch shows the skeleton even over an earlier error, and an error
    // keeps an empty list from being reported as an empty collection.
    if (d.firstLoad || state.refetching) {
        d.face = latin1("skeleton");
    } else if (!state.error && d.visible.isEmpty()) {
        d.face = latin1("note");
        // The advice to clear filters is given only where filters take effect; otherwise an empty
        // result is put down to the watch status or to the collection itself.
        if ((serverFiltered || d.clientFiltered) && state.filters.activeCount() >= 1) {
            d.noteTitle = latin1("Nothing matches.");
            d.noteDetail = latin1("Try clearing a filter or two.");
        } else {
            d.noteTitle = latin1("Nothing here.");
            d.noteDetail = state.status == WatchStatus::All ? latin1("This collection is empty.")
                                                            : latin1("Nothing matches that filter.");
        }
    } else if (!state.error) {
        d.face = state.listView ? latin1("rows") : latin1("grid");
    } else {
        d.face = latin1("error");
        d.noteTitle = latin1("Couldn't load this page.");
        d.noteDetail = latin1("Check your connection and try again.");
    }
    return d;
}

RailExpandController::RailExpandController(QObject *parent) : QObject(parent)
{
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(kDebounceMs);
    connect(&m_debounce, &QTimer::timeout, this, [this] { refetchListing(); });
    m_model.setWatchedTest([this](const ApiContent &c) { return isWatched(c); });
    // A title marked or unmarked elsewhere can change the visible titles and the watched count.
    connect(&InteractionsStore::instance(), &InteractionsStore::changed, this, &RailExpandController::recompute);
    // The unfiltered query counts as already asked, so applying the default choice first sends no
    // request.
    m_lastQuery = queryText(expandListingQuery(CollectionFilterState{}));
}

RailExpandController::~RailExpandController() = default;

void RailExpandController::setSeed(const QVariantList &seed)
{
    m_seedMaps = seed;
    m_seed = titlesFromMaps(seed);
    // After the start the items may hold a loaded answer, which a late seed must not overwrite.
    if (m_started)
        return;
    m_state.items = m_seed;
    // These ids let fetch() drop repeats of seeded titles. An id of 0 identifies no title and is
    // left out.
    m_state.seededIds.clear();
    for (const ApiContent &c : m_seed)
        if (c.contentId != 0)
            m_state.seededIds.insert(c.contentId);
    m_model.setSeeded(m_state.seededIds);
    recompute();
}

void RailExpandController::componentComplete()
{
    // Every property is set by now: the first look (a first load's skeleton, rail-sized cards
    // of a page that flies in) is right at once.
    m_inFlight = !m_heroScope.isEmpty();
    recompute();
    emit flightChanged();
    // Started once the page's own properties (its seed among them) have all been set.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Guards against a second queued start, which would load twice.
            if (m_started)
                return;
            m_started = true;
            // The returned task is dropped on purpose: the coroutine has already begun and runs on
            // without an owner.
            if (config().hasLoader)
                fetch();
            if (serverFiltered() || m_clientFilters)
                loadGenres();
            if (m_inFlight)
                applyWhenSettled([this] { landFlight(); });
        },
        Qt::QueuedConnection);
}

RailExpandConfig RailExpandController::config() const
{
    const QString kind = m_loader.value(QStringLiteral("kind")).toString();
    const bool known = kind == QLatin1String("watchType") || kind == QLatin1String("latest")
                       || kind == QLatin1String("topRated");
    return {.hasLoader = bool(m_pageLoader) || known,
            .serverFiltered = serverFiltered(),
            .clientFilters = m_clientFilters,
            .withNote = m_withNote};
}

bool RailExpandController::isWatched(const ApiContent &title) const
{
    return InteractionsStore::instance().has(Interaction::watched, title.contentId);
}

QStringList RailExpandController::genreNames() const
{
    QStringList names;
    for (const ApiGenre &g : m_genres)
        names.push_back(g.title);
    return names;
}

void RailExpandController::recompute()
{
    // The model is filled before the signal, so a handler of changed() finds rows and derived
    // values that agree.
    m_derived = deriveRailExpand(config(), m_state, [this](const ApiContent &c) { return isWatched(c); });
    m_model.setTitles(m_derived.visible);
    emit changed();
}

void RailExpandController::update(const std::function<void(RailExpandState &)> &change)
{
    change(m_state);
    recompute();
}

void RailExpandController::landFlight()
{
    m_inFlight = false;
    // From here a backward run of the route (closing, or a back gesture) snaps the cards back.
    m_followRoute = true;
    emit flightChanged();
}

void RailExpandController::setRouteStatus(int status)
{
    if (m_routeStatus == status)
        return;
    m_routeStatus = status;
    const auto s = Navigator::RouteStatus(status);
    // Until the cards have landed, a backward run does not count as a reversal. Afterwards Reverse
    // sets the flag once, and a return to Completed, as when a back gesture is abandoned, clears
    // it.
    if (m_followRoute) {
        if (s == Navigator::RouteStatus::Reverse && !m_reversing) {
            m_reversing = true;
            emit flightChanged();
        } else if (s == Navigator::RouteStatus::Completed && m_reversing) {
            m_reversing = false;
            emit flightChanged();
        }
    }
    if (s == Navigator::RouteStatus::Completed) {
        const QPointer<RailExpandController> self(this);
        // The queue is emptied before its actions run, so the loop never walks a list that an
        // action could change. Actions run in the order they were queued, and as their signals may
        // destroy the controller, it is checked before each one.
        auto queued = std::exchange(m_settleQueue, {});
        for (auto &action : queued) {
            if (!self)
                return;
            action();
        }
    } else if (s == Navigator::RouteStatus::Dismissed) {
        // The page is gone, so waiting changes have nothing left to apply to.
        m_settleQueue.clear();
    }
}

void RailExpandController::applyWhenSettled(std::function<void()> action)
{
    // A negative status means no route has reported yet, as for a page used without one; waiting
    // could then last forever, so the action runs at once.
    if (m_routeStatus < 0 || Navigator::RouteStatus(m_routeStatus) == Navigator::RouteStatus::Completed) {
        action();
        return;
    }
    if (Navigator::RouteStatus(m_routeStatus) == Navigator::RouteStatus::Dismissed)
        return;
    m_settleQueue.push_back(std::move(action));
}

QCoro::Task<ApiPage> RailExpandController::runLoader()
{
    // A loader set as a function takes precedence over one described by the map.
    if (m_pageLoader)
        return m_pageLoader();
    const QString kind = m_loader.value(QStringLiteral("kind")).toString();
    const int limit = m_loader.value(QStringLiteral("limit"), kLimit).toInt();
    const QString slice = m_loader.value(QStringLiteral("slice"), QStringLiteral("all")).toString();
    if (kind == QLatin1String("latest"))
        return latestSlice(limit, slice);
    if (kind == QLatin1String("topRated"))
        return topRatedSlice(limit, slice);
    // Reached for "watchType": componentComplete() starts a fetch only when config() knows the
    // kind or a loader function is set.
    return fetchWatchTypePage(m_loader.value(QStringLiteral("slug")).toString(), limit);
}

QCoro::Task<void> RailExpandController::fetch()
{
    const QPointer<RailExpandController> self(this);
    std::optional<ApiPage> page;
    try {
        auto task = runLoader();
        page = co_await task;
    } catch (...) {
    }
    // The controller may have been destroyed during the wait, so no member is touched before this
    // check.
    if (!self)
        co_return;
    if (!page) {
        // With a seed the failure stays silent: the seed is the page.
        if (m_state.seededIds.isEmpty())
            update([](RailExpandState &s) { s.error = true; });
        co_return;
    }
    applyWhenSettled([this, page = std::move(*page)] {
        // A filtered listing has been asked for since, and the plain rail must not replace it. The
        // test sits inside the action because the listing can start while this answer waits in the
        // queue.
        if (m_listingGen != 0)
            return;
        // Seeded titles keep their places at the front, so cards already on screen do not jump. A
        // seed of 1, 2, 3 and a page of 3, 4, 1, 5 give 1, 2, 3, 4, 5.
        QList<ApiContent> merged = m_seed;
        for (const ApiContent &c : page.items)
            if (!m_state.seededIds.contains(c.contentId))
                merged.push_back(c);
        update([&](RailExpandState &s) {
            s.items = std::move(merged);
            s.total = page.total;
        });
    });
}

QCoro::Task<void> RailExpandController::loadGenres()
{
    const QPointer<RailExpandController> self(this);
    if (const auto known = GenreVocabulary::cachedGenres()) {
        m_genres = *known;
        emit genresChanged();
        co_return;
    }
    auto task = GenreVocabulary::loadGenres();
    QList<ApiGenre> genres = co_await std::move(task);
    // An empty vocabulary is ignored, so genres already known stay.
    if (!self || genres.isEmpty())
        co_return;
    m_genres = std::move(genres);
    emit genresChanged();
}

void RailExpandController::setFilters(const QVariantMap &filters)
{
    applyFilters(CollectionFilterState::fromMap(filters));
}

void RailExpandController::pickSort(const QString &sort)
{
    applyFilters(m_state.filters.withSort(sort));
}

void RailExpandController::applyFilters(const CollectionFilterState &next)
{
    // Local filtering needs no request, but it changes the cards and so waits for the route to
    // settle.
    if (!serverFiltered()) {
        applyWhenSettled([this, next] { update([&](RailExpandState &s) { s.filters = next; }); });
        return;
    }
    const QString text = queryText(expandListingQuery(next, m_genres));
    // Stored at once, even during a transition, so the controls show the choice while the skeleton
    // and the answer wait.
    update([&](RailExpandState &s) { s.filters = next; });
    // Compared as query text, so a change that asks the service for the same thing sends nothing.
    if (m_lastQuery && *m_lastQuery == text)
        return;
    m_lastQuery = text;
    applyWhenSettled([this] { update([](RailExpandState &s) { s.refetching = true; }); });
    // Starting a running timer begins its interval anew, which merges quick changes into one
    // request.
    m_debounce.start();
}

QCoro::Task<void> RailExpandController::refetchListing()
{
    if (!serverFiltered())
        co_return;
    const QPointer<RailExpandController> self(this);
    // Each request takes the next number, and an answer counts only while its number is the
    // latest: if request 2 starts before answer 1 arrives, answer 1 is dropped. Being above 0 from
    // here on also shuts out the first loader's answer.
    const int generation = ++m_listingGen;
    emit listingRequested();
    std::optional<ApiPage> page;
    try {
        // The filters are read now, not when the timer was started, so the request carries the
        // last choice made.
        auto task = fetchWatchTypeListing(m_slug, expandListingQuery(m_state.filters, m_genres));
        page = co_await task;
    } catch (...) {
    }
    if (!self || generation != m_listingGen)
        co_return;
    if (page) {
        applyWhenSettled([this, generation, page = std::move(*page)] {
            // Checked again because a newer request may have started while this answer waited for
            // the route.
            if (generation != m_listingGen)
                return;
            update([&](RailExpandState &s) {
                // The listing replaces the titles outright, the seed included, since seeded titles
                // need not match the filters.
                s.items = uniqueById(page.items);
                s.total = page.total;
                s.error = false;
                s.refetching = false;
            });
        });
        co_return;
    }
    // Forgotten, so that asking for the same choice again asks the service again.
    m_lastQuery.reset();
    applyWhenSettled([this, generation] {
        // The titles held before come back into view, unless a newer request is under way, whose
        // skeleton must stay.
        if (generation == m_listingGen)
            update([](RailExpandState &s) { s.refetching = false; });
    });
    showAppSnackBar(m_view, {.title = QStringLiteral("Couldn't apply that"),
                             .detail = QStringLiteral("Check your connection and try again."),
                             .kind = AppSnackKind::Error,
                             .onTap = {}});
}

void RailExpandController::setStatus(const QString &status)
{
    // Applied without waiting for the route, unlike filters and the list view.
    update([&](RailExpandState &s) { s.status = watchStatusFromKey(status); });
}

void RailExpandController::setDimWatched(bool dim)
{
    update([&](RailExpandState &s) { s.dimWatched = dim; });
}

void RailExpandController::setListView(bool listView)
{
    // Swapping grid and rows replaces the cards, so it waits until no transition is using them.
    applyWhenSettled([this, listView] { update([&](RailExpandState &s) { s.listView = listView; }); });
}

#include "moc_rail_expand_controller.cpp"
