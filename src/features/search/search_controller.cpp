/*
 * Runs the search overlay: text and category go in, and a result list with a named face comes out.
 * edited() clears the old answer and starts the pause; submit(), chooseCategory() and retry() go
 * to search() directly. search() notes its query key before waiting and compares it afterwards, so
 * a late answer to an older key is dropped. Rows carry a generation number, which lets a running
 * stream tell whether its row still exists. Coroutines hold a QPointer to the controller, because
 * it can be destroyed while they wait.
 */
#include "features/search/search_controller.h"

#include "core/api/api_client.h"
#include "core/catalogue/catalogue_api.h"
#include "core/utils/background.h"
#include "core/utils/log.h"
#include "core/widgets/poster_action_slots.h"
#include "features/collection/franchise_opener.h"
#include "features/home/title_opener.h"
#include "features/search/search_history.h"

#include <QVariantMap>

namespace {
Scheduler *g_scheduler = nullptr;
// Read when a controller is constructed, so a later useScheduler() does not affect controllers
// already made.
Scheduler &searchScheduler() { return g_scheduler ? *g_scheduler : Scheduler::system(); }
} // namespace

void SearchController::useScheduler(Scheduler *scheduler)
{
    g_scheduler = scheduler;
}

SearchController::SearchController(QObject *parent) : SearchController(api(), parent) {}

SearchController::SearchController(ApiClient &client, QObject *parent)
    : QObject(parent), m_client(client), m_debounce(searchScheduler(), kDebounceMs, this)
{
}

SearchController::~SearchController() = default;

QString SearchController::face() const
{
    // The order decides: blank text is idle whatever the flags say, and a failure outranks a
    // loaded answer.
    if (trimmed().isEmpty())
        return QStringLiteral("idle");
    if (m_failed)
        return QStringLiteral("failed");
    if (!m_loaded)
        return QStringLiteral("waiting");
    return m_results.count() == 0 ? QStringLiteral("empty") : QStringLiteral("results");
}

QVariantList SearchController::categories() const
{
    QVariantList out;
    for (int i = 0; i < search_category::count; ++i) {
        const SearchCategory c = search_category::fromIndex(i);
        out.append(QVariantMap{{QStringLiteral("index"), i},
                               {QStringLiteral("value"), search_category::valueName(c)},
                               {QStringLiteral("label"), search_category::label(c)}});
    }
    return out;
}

void SearchController::setMenuOpen(bool open)
{
    if (m_menuOpen == open)
        return;
    m_menuOpen = open;
    emit menuOpenChanged();
}

void SearchController::setDebounceInterval(int ms)
{
    if (ms == m_debounce.delayMs())
        return;
    m_debounce.setDelayMs(ms);
    emit debounceIntervalChanged();
}

void SearchController::setOpener(QQuickItem *opener)
{
    if (m_opener == opener)
        return;
    m_opener = opener;
    emit openerChanged();
}

void SearchController::start()
{
    if (m_started)
        return;
    // Set before the loads begin, so a second call starts nothing even while they are running.
    m_started = true;
    runInBackground(SearchHistory::instance().load(), lcSearch, "recent searches not loaded");
    runInBackground(loadPopular(), lcSearch, "popular searches not loaded");
}

QCoro::Task<void> SearchController::loadPopular()
{
    QPointer<SearchController> self(this);
    QStringList terms;
    try {
        terms = co_await fetchPopularSearches(m_client);
    } catch (const std::exception &e) {
        // The idle face shows its heading alone.
        qCInfo(lcSearch) << "popular searches unavailable:" << e.what();
    }
    // Checked before any member is touched, since the overlay may have closed during the request.
    if (!self)
        co_return;
    // A failed request stores an empty list too, so popularLoaded() turns true either way.
    m_popular = terms;
    emit popularChanged();
}

void SearchController::setFace(bool failed, bool resultsLoaded)
{
    // The face is derived from text, flags and row count, so it is compared before and after; flag
    // changes that leave it the same emit nothing.
    const QString before = face();
    m_failed = failed;
    m_loaded = resultsLoaded;
    if (face() != before)
        emit faceChanged();
}

void SearchController::setExpanded(int row)
{
    if (m_expanded == row)
        return;
    // The streaming flag belongs to the open row and goes when it closes.
    if (m_expanded >= 0)
        m_results.setStreaming(m_expanded, false);
    m_expanded = row;
    emit expandedIndexChanged();
}

void SearchController::resetResults()
{
    setExpanded(-1);
    // Outdates streams begun on the old rows, so that settling one does not touch a new row at the
    // same index.
    ++m_rowsGeneration;
    m_results.setRows({});
}

void SearchController::edited(const QString &text)
{
    // Taken before the text, flags and rows change, as all three feed into face().
    const QString before = face();
    const bool textChange = text != m_text;
    m_text = text;
    m_failed = false;
    m_loaded = false;
    resetResults();
    if (textChange)
        emit textChanged();
    if (face() != before)
        emit faceChanged();
    m_debounce.trigger([this] { runInBackground(search(), lcSearch, "search not run"); });
}

QCoro::Task<void> SearchController::search()
{
    const QString query = trimmed();
    if (query.isEmpty()) {
        resetResults();
        setFace(false, false);
        co_return;
    }
    // Category and text together, such as "movie:dune", so the same words in another category
    // count as a different search.
    const QString key = search_category::valueName(m_category) + QLatin1Char(':') + query;
    m_lastKey = key;
    emit searchStarted(key);
    // Drops an earlier failure, so the face can go back to waiting during this attempt.
    if (m_failed)
        setFace(false, m_loaded);
    QPointer<SearchController> self(this);
    const std::optional<QString> type = search_category::contentType(m_category);
    QList<ApiContent> titles;
    try {
        titles = co_await fetchSearch(query, type, m_client);
    } catch (const std::exception &e) {
        // `self` is tested first, because reading the key of a destroyed controller would be
        // invalid. A failure of an outdated search is dropped as well, and the face stays with the
        // newer one.
        if (!self || self->m_lastKey != key)
            co_return;
        qCInfo(lcSearch) << "search failed:" << e.what();
        setFace(true, false);
        co_return;
    }
    // If "all:dune" started while "all:dun" was under way, the answer to "all:dun" ends here.
    if (!self || m_lastKey != key)
        co_return;
    QList<SearchResult> rows;
    rows.reserve(titles.size());
    for (const ApiContent &title : titles)
        rows.append(toSearchResult(title));
    // Closed while the old rows are still in the model, so the streaming flag is cleared on the
    // row it belongs to.
    setExpanded(-1);
    ++m_rowsGeneration;
    // Read before setRows(), because the row count is part of the face. Calling setFace() after
    // the rows changed would miss a switch from "results" to "empty".
    const QString before = face();
    m_results.setRows(rows);
    m_failed = false;
    m_loaded = true;
    if (face() != before)
        emit faceChanged();
}

void SearchController::submit()
{
    SearchHistory::instance().recordTerm(m_text);
    // Otherwise the pending pause would send the same query a second time.
    m_debounce.cancel();
    runInBackground(search(), lcSearch, "search not run");
}

void SearchController::chooseCategory(int index)
{
    // The menu closes for -1 and for the current category too; neither starts a search.
    setMenuOpen(false);
    if (index < 0 || index >= search_category::count)
        return;
    const SearchCategory chosen = search_category::fromIndex(index);
    if (chosen == m_category)
        return;
    m_category = chosen;
    emit categoryChanged();
    resetResults();
    setFace(false, false);
    if (!trimmed().isEmpty()) {
        m_debounce.cancel();
        runInBackground(search(), lcSearch, "search not run");
    }
}

void SearchController::toggle(int row)
{
    if (!m_results.at(row))
        return;
    setExpanded(m_expanded == row ? -1 : row);
}

void SearchController::retry()
{
    resetResults();
    setFace(false, false);
    runInBackground(search(), lcSearch, "search not run");
}

void SearchController::openResult(int row)
{
    const SearchResult *found = m_results.at(row);
    if (!found)
        return;
    // A copy, since closing the overlay may replace the rows or destroy this controller.
    const SearchResult result = *found;
    // The text the viewer typed, not the title opened.
    SearchHistory::instance().recordTerm(m_text);
    // Held locally for the same reason: after closeRequested() no member is read. The QPointer
    // turns null if the opener goes away.
    QPointer<QQuickItem> context = m_opener;
    emit closeRequested();
    if (!context)
        return;
    if (result.franchiseSlug)
        runInBackground(openFranchise(context, result.title, *result.franchiseSlug), lcSearch, "franchise not opened");
    else
        openContentDetail(context, result.contentId, result.title);
}

void SearchController::stream(int row)
{
    const SearchResult *r = m_results.at(row);
    if (!r || r->isFranchise() || m_results.isStreaming(row))
        return;
    // Set before the coroutine starts, so a second press on the row is turned away by the check
    // above.
    m_results.setStreaming(row, true);
    runInBackground(runStream(row, m_opener), lcSearch, "stream not started");
}

QCoro::Task<void> SearchController::runStream(int row, QPointer<QQuickItem> context)
{
    // A QCoro task runs at once up to its first wait, so the row stream() checked is still there
    // to copy.
    const SearchResult result = *m_results.at(row);
    const int generation = m_rowsGeneration;
    QPointer<SearchController> self(this);
    // May run twice, once through the handler's callback and once at the end. It does nothing if
    // the rows have been replaced since.
    auto settle = [self, row, generation] {
        if (self && self->m_rowsGeneration == generation)
            self->m_results.setStreaming(row, false);
    };
    const auto start = PosterActionSlots::startStream().handler();
    if (!start || !context) {
        settle();
        co_return;
    }
    try {
        QQuickItem *view = context;
        const qint64 contentId = result.contentId;
        const QString poster = result.posterUrl;
        const QString title = result.title;
        const std::function<void()> onSettled = settle;
        co_await start(view, contentId, poster, title, onSettled);
    } catch (...) {
        // The row must stop showing as streaming on failure too; the exception then goes on to
        // runInBackground().
        settle();
        throw;
    }
    settle();
}

void SearchController::download(int row)
{
    QQuickItem *context = m_opener;
    const SearchResult *r = m_results.at(row);
    const auto show = PosterActionSlots::showDownloadSheet().handler();
    if (!r || r->isFranchise() || !show || !context)
        return;
    // As the poster actions do: an anime or Asian film is typed MOVIE though its label is not "Movie".
    const bool isSeries = r->contentType != QLatin1String("MOVIE");
    // An unknown runtime is passed as 0.
    runInBackground(show(context, r->contentId, isSeries, r->posterUrl, int(r->runtimeMinutes.value_or(0)), r->title),
                    lcSearch, "download sheet not shown");
}

#include "moc_search_controller.cpp"
