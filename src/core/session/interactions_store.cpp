/*
 * Keeps the viewer's three mark sets in step with the service. A change of the signed-in viewer
 * leads to load(), which has fetchFor() replace all three sets, or to clear(). toggle() flips the
 * local sets first, then sends the write, and confirms or undoes the flip when the answer arrives.
 * The coroutines that talk to the service compare m_generation after waiting, so a late answer for
 * a forgotten viewer changes no set.
 */
#include "core/session/interactions_store.h"

#include "core/api/api_client.h"
#include "core/catalogue/interactions_api.h"
#include "core/session/auth_service.h"
#include "core/session/interaction_events.h"
#include "core/utils/background.h"
#include "core/utils/log.h"

#include <QJSEngine>
#include <QPointer>

namespace {

QString interactionPath(Interaction kind)
{
    return QStringLiteral("/api/interactions/") + pathWord(kind);
}

} // namespace

InteractionsStore::InteractionsStore(ApiClient &api, AuthService &auth, InteractionEvents &events, QObject *parent)
    : QObject(parent), m_api(api), m_auth(auth), m_events(events)
{
    // A viewer already signed in at construction is not loaded until the next change or an
    // explicit load().
    connect(&m_auth, &AuthService::changed, this, &InteractionsStore::followViewer);
}

InteractionsStore &InteractionsStore::instance()
{
    static auto *store = new InteractionsStore(ApiClient::instance(), AuthService::instance(),
                                               InteractionEvents::instance());
    return *store;
}

InteractionsStore *InteractionsStore::create(QQmlEngine *, QJSEngine *)
{
    auto *store = &instance();
    // Keeps the QML engine from deleting the instance that C++ code shares.
    QJSEngine::setObjectOwnership(store, QJSEngine::CppOwnership);
    return store;
}

bool InteractionsStore::has(Interaction kind, qint64 contentId) const
{
    // The enumerator's value is the index, so the enum must keep counting from 0 without gaps:
    // watched reads m_sets[1].
    return m_sets[std::size_t(kind)].contains(contentId);
}

bool InteractionsStore::has(const QString &kind, qint64 contentId) const
{
    const auto interaction = interactionFromPathWord(kind);
    // An unknown path word reads as "not marked".
    return interaction && has(*interaction, contentId);
}

// Repeated signals for the same viewer cost nothing, since load() returns early for the id in
// m_loadedFor.
void InteractionsStore::followViewer()
{
    if (!m_auth.user())
        clear();
    else
        runInBackground(load(), lcSession, "interactions not loaded");
}

void InteractionsStore::notify()
{
    ++m_revision;
    emit changed();
}

void InteractionsStore::setMark(Interaction kind, qint64 contentId, bool active)
{
    auto &set = m_sets[std::size_t(kind)];
    if (active)
        set.insert(contentId);
    else
        set.remove(contentId);
}

// A count of 2 drops to 1; a count of 1 loses its entry, which keeps the map free of zeros. A
// missing entry is accepted.
void InteractionsStore::retire(Interaction kind)
{
    const auto it = m_writesInFlight.find(kind);
    if (it == m_writesInFlight.end() || *it <= 1)
        m_writesInFlight.remove(kind);
    else
        --*it;
}

QCoro::Task<void> InteractionsStore::load()
{
    const auto &user = m_auth.user();
    if (!user) {
        clear();
        co_return;
    }
    if (m_loading || m_loaded) {
        // This also holds while the fetch is still running: a second caller returns at once and
        // does not wait for the answer.
        if (m_loadedFor == user->id)
            co_return; // nothing is fetched again until clear()
        // The sets hold, or are about to hold, another account's marks.
        clear();
    }
    m_loading = true;
    m_loadedFor = user->id;
    // A load dropped by clear() may still be on the wire; the fresh one goes out after it, so
    // it cannot share that request (sent with the earlier session) nor its cached answer.
    const SharedTask<void> earlier = m_load;
    // m_generation is read after the possible clear() above, so the new fetch carries the raised
    // number.
    m_load = SharedTask<void>(fetchFor(m_generation, earlier));
    const SharedTask<void> pending = m_load;
    if (!pending.isFinished()) // see ContinueWatching::load
        co_await pending;
}

QCoro::Task<void> InteractionsStore::fetchFor(int generation, SharedTask<void> earlier)
{
    QPointer<InteractionsStore> self(this);
    if (earlier.isValid() && !earlier.isFinished())
        co_await earlier;
    // Several loads can queue up behind one another. If a fetch of generation 3 waits and clear()
    // raises the number to 4, it ends here without sending a request.
    if (!self || generation != m_generation)
        co_return;
    try {
        const ApiInteractions answer = co_await fetchInteractions(m_api);
        // Leaving here also skips the reset of m_loading at the end: after clear() that flag
        // belongs to the newer load.
        if (!self || generation != m_generation)
            co_return;
        m_sets[std::size_t(Interaction::watchlist)] = answer.watchlist;
        m_sets[std::size_t(Interaction::watched)] = answer.watched;
        m_sets[std::size_t(Interaction::liked)] = answer.liked;
        // Set before notify(), because the loaded property shares the changed signal with the
        // sets.
        m_loaded = true;
        notify();
        m_events.wholesale();
    } catch (const std::exception &) {
        // Silent: the store stays not loaded and the next notification or load() tries again.
        if (!self || generation != m_generation)
            co_return;
    }
    m_loading = false;
}

// m_writesInFlight is left alone: writes still on the wire count themselves out through retire().
void InteractionsStore::clear()
{
    for (auto &set : m_sets)
        set.clear();
    m_loaded = false;
    // A load under way belongs to the viewer being forgotten: its answer is dropped, and it no
    // longer keeps the next load from starting.
    ++m_generation;
    m_loading = false;
    m_loadedFor.reset();
    notify();
    m_events.wholesale();
}

void InteractionsStore::clearKind(Interaction kind)
{
    m_sets[std::size_t(kind)].clear();
    notify();
    m_events.wholesale();
}

// Flips the mark locally, then waits for the service. The values captured before the first wait
// decide what is undone and whether the viewer is still the same.
QCoro::Task<bool> InteractionsStore::toggle(Interaction kind, qint64 contentId)
{
    QPointer<InteractionsStore> self(this);
    const bool wasActive = has(kind, contentId);
    const bool nowActive = !wasActive;
    // Read before the sets change. With title 42 on the watchlist and not yet watched, this is
    // true and both marks flip; taking the watched mark off again does not put the title back.
    const bool alsoUnlist = kind == Interaction::watched && nowActive && has(Interaction::watchlist, contentId);
    const int generation = m_generation;

    setMark(kind, contentId, nowActive);
    if (alsoUnlist)
        setMark(Interaction::watchlist, contentId, false);
    // One notification covers both flips, while each mark gets its own announcement because an
    // announcement carries a single change.
    notify();
    m_events.announce({kind, contentId, nowActive, false, false});
    if (alsoUnlist)
        m_events.announce({Interaction::watchlist, contentId, false, false, false});
    ++m_writesInFlight[kind];
    // Counted from now on, although its DELETE goes out only after the POST has succeeded.
    if (alsoUnlist)
        ++m_writesInFlight[Interaction::watchlist];

    try {
        // Setting a mark sends the id in the body; removing it puts the id in the path, as in
        // "/api/interactions/liked/42".
        if (nowActive) {
            Json body = Json::object();
            body["contentId"] = contentId;
            co_await m_api.postJson(interactionPath(kind), std::move(body));
        }
        else {
            co_await m_api.deleteJson(interactionPath(kind) + QLatin1Char('/') + QString::number(contentId));
        }
    } catch (const std::exception &) {
        if (self) {
            // Done whatever the generation, since the counts outlive clear().
            retire(kind);
            if (alsoUnlist)
                retire(Interaction::watchlist);
            // After a sign-out the sets belong to nobody, or to the next viewer: leave them be.
            if (generation == m_generation) {
                // Both flips are undone locally; the watchlist DELETE has not been sent yet, so
                // the service needs no correction.
                setMark(kind, contentId, wasActive);
                if (alsoUnlist)
                    setMark(Interaction::watchlist, contentId, true);
                notify();
                m_events.announce({kind, contentId, wasActive, false, true});
                if (alsoUnlist)
                    m_events.announce({Interaction::watchlist, contentId, true, false, true});
            }
        }
        throw;
    }
    if (!self)
        co_return nowActive;
    retire(kind);
    if (generation == m_generation)
        m_events.announce({kind, contentId, nowActive, true, false});
    // A refused DELETE is handled inside settleWatchlist(), so toggle() still returns true for the
    // accepted watched mark.
    if (alsoUnlist)
        co_await settleWatchlist(contentId, generation);
    co_return nowActive;
}

QCoro::Task<void> InteractionsStore::settleWatchlist(qint64 contentId, int generation)
{
    QPointer<InteractionsStore> self(this);
    if (generation != m_generation) {
        // The viewer changed while the mark was on the wire: this DELETE would go out with the
        // next session's cookies.
        retire(Interaction::watchlist);
        co_return;
    }
    try {
        co_await m_api.deleteJson(interactionPath(Interaction::watchlist) + QLatin1Char('/')
                                  + QString::number(contentId));
        if (!self)
            co_return;
        retire(Interaction::watchlist);
        if (generation == m_generation)
            m_events.announce({Interaction::watchlist, contentId, false, true, false});
    } catch (const std::exception &) {
        if (!self)
            co_return;
        retire(Interaction::watchlist);
        if (generation == m_generation) {
            // Only the watchlist mark comes back; the watched mark was already confirmed and
            // stays.
            setMark(Interaction::watchlist, contentId, true);
            notify();
            m_events.announce({Interaction::watchlist, contentId, true, false, true});
        }
    }
}

#include "moc_interactions_store.cpp"
