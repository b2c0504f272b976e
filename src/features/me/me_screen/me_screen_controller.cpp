/*
 * Holds the state of the Me screen: the chosen tab, and the statistics, first page of own lists
 * and recently watched titles of the signed-in viewer. Three independent coroutines load the data,
 * and each stores its answer only if the controller still exists and the viewer number is
 * unchanged since it began. Marks made meanwhile are kept as deltas in m_counters and added to the
 * server's counts, until a statistics answer that is still current settles them.
 */
#include "features/me/me_screen/me_screen_controller.h"

#include "core/api/api_client.h"
#include "core/catalogue/interactions_api.h"
#include "core/session/auth_service.h"
#include "core/session/interaction_events.h"
#include "core/session/interactions_store.h"

#include <QPointer>

namespace {

constexpr int kRecentLimit = 18;

} // namespace

MeScreenController::MeScreenController(QObject *parent)
    : MeScreenController(Services{&api(), &AuthService::instance(), &InteractionsStore::instance(),
                                  &InteractionEvents::instance()},
                         parent)
{
}

MeScreenController::MeScreenController(Services services, QObject *parent)
    : QObject(parent), m_services(services)
{
    connect(m_services.auth, &AuthService::changed, this, &MeScreenController::onAuth);
    connect(m_services.events, &InteractionEvents::changed, this, &MeScreenController::onInteraction);
    // Someone already signed in may cause no further change signal, so the first load starts here;
    // later sign-ins arrive through onAuth.
    if (m_services.auth->isSignedIn())
        refresh();
}

bool MeScreenController::isTab(const QString &tab)
{
    return tab == QLatin1String("library") || tab == QLatin1String("stats") || tab == QLatin1String("subscription")
        || tab == QLatin1String("settings");
}

void MeScreenController::setTab(const QString &tab)
{
    // Unknown names are ignored, so m_tab is only ever changed to one of the names isTab accepts.
    if (tab == m_tab || !isTab(tab))
        return;
    m_tab = tab;
    emit tabChanged();
}

QVariant MeScreenController::statsVariant() const
{
    return m_stats ? QVariant::fromValue(*m_stats) : QVariant();
}

QVariantMap MeScreenController::deltasMap() const
{
    QVariantMap out;
    for (auto it = m_counters.deltas().cbegin(); it != m_counters.deltas().cend(); ++it)
        out.insert(pathWord(it.key()), it.value());
    return out;
}

qint64 MeScreenController::shownCount(Interaction kind) const
{
    // Until statistics arrive the server's part is 0, and the delta is still added to it.
    qint64 server = 0;
    if (m_stats) {
        switch (kind) {
        case Interaction::watchlist: server = m_stats->watchlist; break;
        case Interaction::watched: server = m_stats->watched; break;
        case Interaction::liked: server = m_stats->liked; break;
        }
    }
    return OwnCounters::shown(server, m_counters.delta(kind));
}

double MeScreenController::watchedThisYearCount() const
{
    // The year's count has no delta of its own; the number of watched ids noted locally stands in
    // for it.
    return double(OwnCounters::shown(m_stats ? m_stats->watchedThisYear : 0, m_counters.watchedIdCount()));
}

QVariant MeScreenController::lists() const
{
    return m_lists ? QVariant::fromValue(m_lists) : QVariant();
}

QVariant MeScreenController::recent() const
{
    // A null variant means still loading, while an empty list means the load finished with no
    // titles or failed.
    if (!m_recent)
        return {};
    QVariantList out;
    for (const ApiContent &c : *m_recent)
        out.append(QVariantMap{{QStringLiteral("contentId"), double(c.contentId)},
                               {QStringLiteral("title"), c.title},
                               {QStringLiteral("poster"), c.posterUrl},
                               {QStringLiteral("contentType"), c.contentType}});
    return out;
}

void MeScreenController::refresh()
{
    if (!m_services.auth->isSignedIn())
        return;
    // The tasks are not awaited, so the three requests overlap and may finish in any order.
    reloadStats();
    loadLists();
    loadRecent();
}

void MeScreenController::onAuth()
{
    // Raised before refresh() so that the new loads capture the new number, while answers still on
    // their way for the earlier viewer fail the comparison and are dropped.
    ++m_viewer;
    m_stats.reset();
    m_lists.reset();
    m_recent.reset();
    m_counters.reset();
    emit countsChanged();
    emit listsChanged();
    emit recentChanged();
    refresh();
}

void MeScreenController::onInteraction()
{
    if (!m_services.auth->isSignedIn())
        return;
    const std::optional<InteractionChange> &last = m_services.events->last();
    // A settled change, or none recorded, asks the server again; an unsettled one only moves the
    // local delta, so the count reacts at once.
    if (!last || last->settled) {
        reloadStats();
        return;
    }
    m_counters.apply(*last);
    emit countsChanged();
}

QCoro::Task<void> MeScreenController::reloadStats()
{
    QPointer<MeScreenController> self(this);
    const int viewer = m_viewer;
    // Taken before the request goes out, so that the answer can be judged against the marks and
    // writes as they stood when it was asked for.
    const OwnCounters::Snapshot snapshot = m_counters.beginRead(m_services.interactions->writesInFlight());
    std::optional<MeStats> stats;
    try {
        auto request = fetchMeStats(*m_services.client);
        stats = co_await std::move(request);
    } catch (...) {
    }
    if (!self || viewer != m_viewer)
        co_return;
    if (!stats) {
        // Counts of 0 rather than placeholders for ever; later failures keep what is shown.
        if (!m_stats) {
            m_stats = MeStats::zero();
            emit countsChanged();
        }
        co_return;
    }
    // An answer whose snapshot is no longer current is dropped whole, leaving both the shown
    // statistics and the deltas as they are.
    if (!m_counters.isCurrent(snapshot))
        co_return;
    m_stats = std::move(stats);
    // Statistics and deltas both change before the signal; emitting in between would show marks
    // counted twice.
    m_counters.settle(snapshot);
    emit countsChanged();
}

QCoro::Task<void> MeScreenController::loadLists()
{
    QPointer<MeScreenController> self(this);
    const int viewer = m_viewer;
    MyListsPage page;
    try {
        auto request = fetchMyLists(12, 0, *m_services.client);
        page = co_await std::move(request);
    } catch (...) {
        // A failed load becomes an empty page, since leaving m_lists null would read as loading
        // without end.
        page = MyListsPage{};
    }
    if (!self || viewer != m_viewer)
        co_return;
    // MyListsPreview::setPage compares pointers, so a new object makes it adopt the page even when
    // the contents are the same.
    m_lists = std::make_shared<const MyListsPage>(std::move(page));
    emit listsChanged();
}

QCoro::Task<void> MeScreenController::loadRecent()
{
    QPointer<MeScreenController> self(this);
    const int viewer = m_viewer;
    QList<ApiContent> titles;
    try {
        auto request = fetchMyInteraction(QStringLiteral("watched"), kRecentLimit, *m_services.client);
        titles = (co_await std::move(request)).items;
    } catch (...) {
        // As with the lists, failure ends the loading state with an empty result.
        titles.clear();
    }
    if (!self || viewer != m_viewer)
        co_return;
    m_recent = std::move(titles);
    emit recentChanged();
}

#include "moc_me_screen_controller.cpp"
