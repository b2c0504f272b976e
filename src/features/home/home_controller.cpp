/*
 * Loads the home data and the viewer's recommendations, turns them into sections and opens the
 * pages reached from them. start() follows sign-in and catalogue changes and runs the first load;
 * load, reconcile and refresh hand a good answer to setHome(), which calls rebuild() to plan the
 * sections from the data, the type filter and the tail limit. These three share m_homeGeneration,
 * so an older answer cannot replace that of a newer request. Recommendations run separately, tied
 * to the session that asked. Each loading coroutine checks a QPointer to the controller after its
 * await, since the object may be gone by then.
 */
#include "features/home/home_controller.h"

#include "core/api/catalogue_updates.h"
#include "core/images/app_image_cache.h"
#include "core/navigation/navigator.h"
#include "core/session/auth_service.h"
#include "core/utils/background.h"
#include "core/utils/clock.h"
#include "core/utils/log.h"
#include "core/widgets/app_snack_bar.h"
#include "features/auth/open_sign_in.h"
#include "features/circle/inbox/prepared_page.h"
#include "features/collection/collection_screen_opener.h"
#include "features/home/bucket_section.h"
#include "features/home/next_watch_section.h"
#include "features/home/push_expand.h"
#include "features/home/title_maps.h"
#include "features/home/trending_section.h"
#include "features/home/type_sliced_section.h"

#include <QUrl>

namespace {

constexpr char kHomePath[] = "/api/home";
constexpr int kPageMaxWidth = 1100;
constexpr char kCappedColumn[] = "qrc:/Quintaro/Navigation/CappedColumn.qml";
constexpr char kRailExpandScreen[] = "qrc:/Quintaro/Home/RailExpandScreen.qml";
constexpr char kCollectionScreen[] = "qrc:/Quintaro/Collection/CollectionScreen.qml";
constexpr char kFranchisesScreen[] = "qrc:/Quintaro/Collection/FranchisesScreen.qml";
constexpr char kBrowseScreen[] = "qrc:/Quintaro/Browse/BrowseScreen.qml";
constexpr char kCirclesScreen[] = "qrc:/Quintaro/Circle/CirclesScreen.qml";

QString str(const char *s)
{
    return QString::fromLatin1(s);
}

// A plain page route over the nearest navigator, capped like the library pages.
void pushPlain(QQuickItem *context, const char *screen, const QVariantMap &properties)
{
    // Without a context item or a navigator around it the push is silently skipped.
    Navigator *navigator = context ? Navigator::of(context) : nullptr;
    if (!navigator)
        return;
    navigator->push(QUrl(str(kCappedColumn)), {{QStringLiteral("maxWidth"), kPageMaxWidth},
                                               {QStringLiteral("screenUrl"), QUrl(str(screen))},
                                               {QStringLiteral("screenProperties"), properties}});
}

QVariantMap railExpand(const QString &title, const QList<ApiContent> &seed, const std::optional<QString> &scope,
                       const QVariantMap &loader, const QString &slug, bool clientFilters, bool withNote,
                       bool withType, bool withStatus)
{
    return {{QStringLiteral("title"), title},
            {QStringLiteral("seed"), titleMaps(seed)},
            {QStringLiteral("heroScope"), scope.value_or(QString())},
            {QStringLiteral("loader"), loader},
            {QStringLiteral("slug"), slug},
            {QStringLiteral("clientFilters"), clientFilters},
            {QStringLiteral("withNote"), withNote},
            {QStringLiteral("withType"), withType},
            {QStringLiteral("withStatus"), withStatus}};
}

QVariantMap loaderOf(const QString &kind, const QVariantMap &more)
{
    QVariantMap loader{{QStringLiteral("kind"), kind}, {QStringLiteral("limit"), HomeController::kSeeAllLimit}};
    // Inserted last, so an entry of `more` replaces the default kind or limit of the same name.
    loader.insert(more);
    return loader;
}

} // namespace

HomeController::HomeController(QObject *parent) : HomeController(HomeLoaders::production(), parent)
{
}

HomeController::HomeController(HomeLoaders loaders, QObject *parent)
    : QObject(parent), m_loaders(std::move(loaders))
{
    // Emitting nextWatchChanged is enough to bring the section up to date: the controller listens
    // to its own signal.
    connect(this, &HomeController::nextWatchChanged, this, &HomeController::showNextWatch);
}

void HomeController::showNextWatch()
{
    // The current plan may hold no such section; the cast then gives null and nothing is pushed.
    if (auto *section = qobject_cast<NextWatchSection *>(m_sections.section(HomeKeys::nextWatch)))
        section->setState(nextWatchView(), m_recommendations, m_home ? teaserPosters(*m_home) : QList<ApiContent>{});
}

HomeController::~HomeController() = default;

void HomeController::setView(QQuickItem *view)
{
    if (m_view == view)
        return;
    m_view = view;
    emit viewChanged();
}

QString HomeController::phase() const
{
    // Data wins over a failure: once a home answer has been stored the phase stays ready, whatever
    // later loads do.
    if (m_home)
        return QStringLiteral("ready");
    return m_loadFailed ? QStringLiteral("failed") : QStringLiteral("loading");
}

NextWatchView HomeController::nextWatchView() const
{
    const AuthService &auth = AuthService::instance();
    // An empty optional means no answer yet, while 0 means an answer that held no shelves;
    // nextWatchViewFor is given the difference.
    std::optional<int> shelves;
    if (m_recommendations)
        shelves = int(m_recommendations->shelves.size());
    return nextWatchViewFor(shelves, m_recommendationsFailed, auth.isRestoring(), auth.isSignedIn());
}

QString HomeController::nextWatchViewName() const
{
    switch (nextWatchView()) {
    case NextWatchView::Loading: return QStringLiteral("loading");
    case NextWatchView::LockedOut: return QStringLiteral("lockedOut");
    case NextWatchView::LockedBelow: return QStringLiteral("lockedBelow");
    case NextWatchView::Ready: return QStringLiteral("ready");
    }
    return {};
}

void HomeController::start()
{
    // A second call would connect the signals twice and handle each change twice.
    if (m_started)
        return;
    m_started = true;
    connect(&AuthService::instance(), &AuthService::changed, this, &HomeController::onAuth);
    connect(&CatalogueUpdates::instance(), &CatalogueUpdates::announced, this, &HomeController::onCatalogue);
    load();
}

QCoro::Task<void> HomeController::load()
{
    const QPointer<HomeController> self(this);
    const AuthService &auth = AuthService::instance();
    // A session still being restored counts too, so the shelves need not wait for it. The call is
    // not awaited, so both requests run side by side.
    if (auth.isSignedIn() || auth.isRestoring())
        loadRecommendations();
    // Load, reconcile and refresh each take the next number and apply their answer only if it is
    // still the latest. If the first load holds 1 and a catalogue change takes 2, the answer to 1
    // is dropped even when it arrives last.
    const int generation = ++m_homeGeneration;
    std::optional<HomeData> answer;
    try {
        answer = co_await m_loaders.home();
    } catch (...) {
    }
    if (!self || generation != m_homeGeneration)
        co_return;
    if (answer) {
        setHome(std::move(*answer));
        emit fillRequested();
    } else {
        failWithoutHome();
    }
}

void HomeController::failWithoutHome()
{
    // Only a page without home data shows the error face; one with data keeps it.
    if (m_home || m_loadFailed)
        return;
    m_loadFailed = true;
    emit phaseChanged();
}

QCoro::Task<void> HomeController::loadRecommendations()
{
    // One request at a time; a loader set without a recommendations function never starts one.
    if (m_recommendationsLoading || !m_loaders.recommendations)
        co_return;
    const QPointer<HomeController> self(this);
    // The recommendations are the viewer's own: an answer that comes after a sign-out or a sign-in
    // belongs to someone who is gone.
    const int session = AuthService::instance().session();
    // Set before the signal and the await, so the section shows the new state and a call made
    // meanwhile returns at the guard above.
    m_recommendationsLoading = true;
    m_recommendationsFailed = false;
    emit nextWatchChanged();
    std::optional<NextWatchData> answer;
    try {
        answer = co_await m_loaders.recommendations();
    } catch (...) {
    }
    if (!self)
        co_return;
    // Cleared before the session check, because the repeated call below would otherwise stop at
    // its own guard.
    m_recommendationsLoading = false;
    const AuthService &auth = AuthService::instance();
    if (session != auth.session()) {
        // Whoever is signed in now asked while this one ran: ask again for them.
        if (auth.isSignedIn() && !m_recommendations)
            loadRecommendations();
        else
            emit nextWatchChanged();
        co_return;
    }
    if (answer) {
        m_recommendations = std::move(answer);
        m_recommendationsSession = session;
    } else {
        // Shelves from an earlier answer of the same session are kept; only the flag records the
        // failure.
        m_recommendationsFailed = true;
    }
    emit nextWatchChanged();
}

void HomeController::onAuth()
{
    const AuthService &auth = AuthService::instance();
    if (!auth.isSignedIn()) {
        // Dropped at sign-out, so one viewer's shelves are not shown to the next.
        m_recommendations.reset();
        m_recommendationsFailed = false;
    } else if (!m_recommendations || m_recommendationsSession != auth.session()) {
        // Someone signed in over an earlier session: its shelves are not theirs.
        m_recommendations.reset();
        // If a request of the earlier session is still running, this returns at once; that request
        // then finds the session changed and asks again itself.
        loadRecommendations();
    }
    emit nextWatchChanged();
}

void HomeController::onCatalogue(const QString &path)
{
    // Announcements for other paths do not concern this page.
    if (path == str(kHomePath))
        reconcile();
}

QCoro::Task<void> HomeController::reconcile()
{
    const QPointer<HomeController> self(this);
    // Taking a new number also overrules a first load still in flight, so this call inherits the
    // duty to show a failure.
    const int generation = ++m_homeGeneration;
    std::optional<HomeData> answer;
    try {
        answer = co_await m_loaders.home();
    } catch (...) {
    }
    if (!self || generation != m_homeGeneration)
        co_return;
    // A failed reconcile changes nothing on a page with data; one that took over the first load
    // leaves no skeleton behind.
    if (!answer) {
        failWithoutHome();
        co_return;
    }
    setHome(std::move(*answer));
    emit fillRequested();
}

void HomeController::refresh()
{
    if (m_refreshing)
        return;
    // Measured on the monotonic clock, so a change of the system time neither blocks nor frees a
    // refresh.
    if (!refreshAllowed(m_lastRefreshMs, Clock::system().monotonicMs())) {
        showAppSnackBar(m_view, {.title = QStringLiteral("Up to date"),
                                 .detail = QStringLiteral("This page refreshed moments ago."),
                                 .kind = AppSnackKind::Info,
                                 .onTap = {}});
        return;
    }
    doRefresh();
}

QCoro::Task<void> HomeController::doRefresh()
{
    const QPointer<HomeController> self(this);
    // Raised before the await, so refresh() turns away further pulls while this one runs.
    setRefreshing(true);
    // The hook is optional; when set, it runs before the request goes out.
    if (m_loaders.clearCache)
        m_loaders.clearCache();
    const int generation = ++m_homeGeneration;
    std::optional<HomeData> answer;
    try {
        answer = co_await m_loaders.home();
    } catch (...) {
    }
    if (!self)
        co_return;
    // Lowered before the generation check: a refresh overtaken by a reconcile would otherwise
    // leave the flag up and block each later pull.
    setRefreshing(false);
    if (!answer) {
        showAppSnackBar(m_view, {.title = QStringLiteral("Couldn't refresh"),
                                 .detail = QStringLiteral("Check your connection and try again."),
                                 .kind = AppSnackKind::Error,
                                 .onTap = {}});
        // A pull during the first load took its place: without home data the page shows the
        // error face with Retry instead of loading forever.
        if (generation == m_homeGeneration)
            failWithoutHome();
        co_return;
    }
    if (generation != m_homeGeneration)
        co_return;
    // Only a refresh whose answer is applied counts, so a failed pull can be repeated at once and
    // the first load does not hold back the first pull.
    m_lastRefreshMs = Clock::system().monotonicMs();
    setHome(std::move(*answer));
    if (AuthService::instance().isSignedIn())
        loadRecommendations();
}

void HomeController::setRefreshing(bool refreshing)
{
    if (m_refreshing == refreshing)
        return;
    m_refreshing = refreshing;
    emit refreshingChanged();
}

void HomeController::retry()
{
    // Without data and without the failure flag the phase reads loading again while the new
    // request runs.
    m_loadFailed = false;
    emit phaseChanged();
    load();
}

void HomeController::setHome(HomeData data)
{
    // Read before the data is stored, as m_home is set from then on.
    const bool first = !m_home;
    m_home = std::move(data);
    m_loadFailed = false;
    // The sections must exist before the two steps below: the picture is looked up in the trending
    // section, and the ready phase should find the page's content in place.
    rebuild();
    if (first) {
        // Before the page is built: the picture downloads and decodes while it is.
        fetchFirstPictureAhead();
        emit phaseChanged();
    }
}

void HomeController::fetchFirstPictureAhead()
{
    // Signed out, the page's top differs; in the narrow layout trending shows cards, not the
    // carousel.
    const AuthService &auth = AuthService::instance();
    // A width of 0 or less means the page has not been measured, so no picture size could be
    // worked out.
    if (!(auth.isSignedIn() || auth.isRestoring()) || !m_wide || m_pageWidth <= 0)
        return;
    // Only at the top of the page is the carousel sure to be built at once.
    if (m_sections.indexOf(HomeKeys::trending) != 0)
        return;
    const auto *trending = qobject_cast<TrendingSection *>(m_sections.section(HomeKeys::trending));
    if (!trending)
        return;
    const auto address = trending->firstPictureAt(m_pageWidth, m_pageRatio, m_sourceRatio);
    if (!address)
        return;
    AppImageCache::instance().fetchAhead(*address);
    // Raised only when a picture was really requested, and before the ready phase is announced, so
    // the page can read it while being built.
    m_belowFoldHeld = true;
    emit belowFoldHeldChanged();
}

void HomeController::releaseBelowFold()
{
    if (!m_belowFoldHeld)
        return;
    m_belowFoldHeld = false;
    emit belowFoldHeldChanged();
}

void HomeController::setTypeFilter(const QString &filter)
{
    // An unknown filter is ignored instead of leaving the page with a plan for a type that does
    // not exist.
    if (filter == m_filter || !HomeFilter::isKnown(filter))
        return;
    m_filter = filter;
    // The tail starts again at one step, since the limit reached under the old filter says nothing
    // about the new one.
    m_tailLimit = kHomeTailStep;
    emit typeFilterChanged();
    emit tailLimitChanged();
    rebuild();
    emit scrollToTop();
    emit fillRequested();
}

void HomeController::showMoreTail()
{
    if (!m_home)
        return;
    const int next = nextTailLimit(*m_home, m_filter, m_tailLimit);
    // An unchanged limit means there is no more tail to add. This ends the round of fillRequested
    // and filled(), which could otherwise go on without end on a short page.
    if (next == m_tailLimit)
        return;
    m_tailLimit = next;
    emit tailLimitChanged();
    rebuild();
    emit fillRequested();
}

void HomeController::scrolled(double pixels, double maxExtent, double viewport)
{
    // More is added within one viewport of the end: with an extent of 3000 and a viewport of 800,
    // from just past 2200. When the extent is smaller than the viewport the threshold is negative,
    // so position 0 already qualifies.
    if (pixels > maxExtent - viewport)
        showMoreTail();
}

void HomeController::filled(double maxExtent)
{
    // With no scroll extent the viewer cannot scroll to ask for more, so the tail grows until the
    // page can scroll or runs out.
    if (maxExtent <= 0)
        showMoreTail();
}

void HomeController::rebuild()
{
    if (!m_home)
        return;
    const QPointer<HomeController> self(this);
    m_sections.apply(computePageOrder(*m_home, m_filter, m_tailLimit), m_filter,
                     [this, self](const HomeSectionPlan &plan, QObject *parent) {
                         HomeSection *section = makeHomeSection(plan, m_filter, m_loaders, parent);
                         // The callback holds a QPointer and not the bare controller, so a section
                         // still alive after it does nothing.
                         section->setSeeAll([self](QQuickItem *context, HomeSection *s) {
                             if (self)
                                 self->openSeeAll(context, s);
                         });
                         return section;
                     });
    // A next-watch section made just now has no state of its own yet, so it is given the current
    // one before the rebuild is announced.
    showNextWatch();
    emit rebuilt();
}

void HomeController::openWatchType(QQuickItem *context, const QString &title, const QString &slug,
                                   const QString &scope, const QList<ApiContent> &titles)
{
    // The loader finds its titles by slug, so without one there is no page to open.
    if (slug.isEmpty())
        return;
    // The builder captures copies of the title, slug and titles, so it does not rely on the
    // section still being there when it runs.
    pushExpand(context, scope, QUrl(str(kRailExpandScreen)), [=](const std::optional<QString> &handed) {
        return railExpand(title, titles, handed, loaderOf(QStringLiteral("watchType"), {{QStringLiteral("slug"), slug}}),
                          slug, false, false, false, true);
    });
}

void HomeController::openSeeAll(QQuickItem *context, HomeSection *section)
{
    if (!section)
        return;
    // A copy of what the rail shows now; it seeds the expand page while that page loads its own
    // list.
    const QList<ApiContent> shown = section->shown();
    if (auto *sliced = qobject_cast<TypeSlicedSection *>(section)) {
        const QString slice = sliced->slice();
        const bool latest = sliced->key() == HomeKeys::latest;
        const QString scope = latest ? QStringLiteral("latest") : QStringLiteral("top_rated");
        const QString title = sliced->title();
        pushExpand(context, scope, QUrl(str(kRailExpandScreen)), [=](const std::optional<QString> &handed) {
            // The two slices share a page but differ in options: latest shows notes, top rated
            // gets filters on the client.
            const QVariantMap loader = loaderOf(latest ? QStringLiteral("latest") : QStringLiteral("topRated"),
                                                {{QStringLiteral("slice"), slice}});
            return railExpand(title, shown, handed, loader, QString(), !latest, latest, false, false);
        });
        return;
    }
    if (auto *next = qobject_cast<NextWatchSection *>(section)) {
        const auto shelf = next->shownShelf();
        if (!shelf)
            return;
        // A single shelf goes by the section's name; one of several by its own.
        const QString title = next->shelfLabels().size() > 1 ? shelf->label : QStringLiteral("Your Next Watch");
        const QList<ApiContent> titles = shelf->items;
        pushExpand(context, next->shelfScope(), QUrl(str(kRailExpandScreen)), [=](const std::optional<QString> &handed) {
            // The loader is empty, so the shelf's own titles are all that this page is handed.
            return railExpand(title, titles, handed, {}, QString(), false, false, true, false);
        });
        return;
    }
    if (auto *bucket = qobject_cast<BucketSection *>(section)) {
        openWatchType(context, bucket->bucketLabel(), bucket->slug(), bucket->heroScope(), shown);
        return;
    }
    if (section->kind() == HomeSectionKind::TailRail) {
        const auto &row = section->plan().row;
        // A row without a slug gives an empty string here, which openWatchType() ignores.
        openWatchType(context, section->title(), row ? row->slug.value_or(QString()) : QString(), section->heroScope(),
                      shown);
        return;
    }
    if (section->kind() == HomeSectionKind::Trending)
        openTrending(context);
    else if (section->kind() == HomeSectionKind::Franchises)
        openFranchises(context);
}

void HomeController::openTrending(QQuickItem *context)
{
    auto *trending = qobject_cast<TrendingSection *>(m_sections.section(HomeKeys::trending));
    // Without a trending section there is no chosen window to follow, so the list falls back to
    // the day.
    const QString window = trending ? trending->windowWord() : QStringLiteral("day");
    CollectionScreenOptions options;
    options.title = QStringLiteral("Trending");
    options.numbered = true;
    // The slice is fixed to all titles, so the page's current type filter does not narrow this
    // list.
    options.fetch = {{QStringLiteral("kind"), QStringLiteral("trending")},
                     {QStringLiteral("window"), window},
                     {QStringLiteral("slice"), HomeFilter::all},
                     {QStringLiteral("limit"), kSeeAllLimit}};
    pushPlain(context, kCollectionScreen, collectionScreenProperties(options));
}

void HomeController::openFranchises(QQuickItem *context)
{
    // The slugs keep the order of the home row; without home data or that row the list stays empty
    // and the page still opens.
    QStringList pinned;
    if (m_home)
        if (const auto row = m_home->row(QStringLiteral("franchises")))
            for (const ApiFranchise &f : row->franchises)
                pinned.push_back(f.slug);
    pushPlain(context, kFranchisesScreen, {{QStringLiteral("pinnedSlugs"), pinned}, {QStringLiteral("pushed"), true}});
}

void HomeController::openWatchedList(QQuickItem *context)
{
    CollectionScreenOptions options;
    options.title = QStringLiteral("Watched");
    options.showWatchStatus = true;
    options.numbered = true;
    // Unlike the trending list, this request names no limit.
    options.fetch = {{QStringLiteral("kind"), QStringLiteral("myInteraction")},
                     {QStringLiteral("mark"), QStringLiteral("watched")}};
    pushPlain(context, kCollectionScreen, collectionScreenProperties(options));
}

void HomeController::signIn(QQuickItem *context)
{
    // Home follows the sign-in service by itself: what the page answers changes nothing here.
    runInBackground(openSignIn(context), lcShell, "sign-in not opened");
}

void HomeController::openLibraryPage(QQuickItem *context, const QString &page)
{
    // A page name other than these two does nothing. For circles the prepared page is tried first,
    // and the plain screen is pushed only when that reports false.
    if (page == QLatin1String("browse"))
        pushPlain(context, kBrowseScreen, {});
    else if (page == QLatin1String("circles") && !InboxAhead::open(context ? Navigator::of(context) : nullptr))
        pushPlain(context, kCirclesScreen, {});
}

#include "moc_home_controller.cpp"
