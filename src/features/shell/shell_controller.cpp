/*
 * Holds the shell's navigation state and decides where a request goes: to a tab, a page in the
 * wide layout's inner navigator, or the search overlay. go() and openLibrary() change the selected
 * tab and the library key, from which selectedRow() is derived. The inner navigator's push and pop
 * signals feed back into the depth and clear the key when a library page closes. An inbox page is
 * built ahead in a quiet moment and dropped when the viewer, layout or navigator it was made for
 * changes. The outside slots are filled in componentComplete() and emptied in the destructor.
 */
#include "features/shell/shell_controller.h"

#include "core/deep_link/deep_links.h"
#include "core/session/auth_service.h"
#include "core/storage/app_storage.h"
#include "core/theme/nav_icon.h"
#include "core/utils/background.h"
#include "core/utils/log.h"
#include "features/circle/inbox/prepared_page.h"
#include "features/circle/room/room_services.h"
#include "features/download/downloads_tab_opener.h"
#include "features/home/title_opener.h"
#include "features/player/data/subtitle_language_prefs.h"
#include "features/search/search_overlay.h"
#include "features/shell/shell_keys.h"
#include "features/shell/shell_link_router.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

namespace {

constexpr char kCappedColumn[] = "qrc:/Quintaro/Navigation/CappedColumn.qml";

struct DockItem {
    const char *label;
    NavMark::Value mark;
    int tab; // -1: none
};

// The dock's items in its order; the sidebar takes its primary rows from the same list.
constexpr DockItem kDockItems[] = {
    {"Home", NavMark::Home, DockTab::Home},
    {"Search", NavMark::Search, -1},
    {"Downloads", NavMark::Download, DockTab::Downloads},
    {"Collections", NavMark::Collection, DockTab::Collection},
    {"Me", NavMark::Account, DockTab::Me},
};

QVariantMap toMap(const DockItem &item)
{
    return {{QStringLiteral("label"), QString::fromLatin1(item.label)},
            {QStringLiteral("mark"), int(item.mark)},
            {QStringLiteral("tab"), item.tab}};
}

// The ids "search", "home" and "collections" are also spelled out in activateRow(), and the last
// two in selectedRow(); any other id falls through to openLibrary() as its key.
struct SidebarRow {
    const char *id;
    const char *label;
    NavMark::Value mark;
    const char *group;
};

// The sidebar's rows in their order. The ids of library pages are their library keys.
constexpr SidebarRow kSidebarRows[] = {
    {"search", "Search", NavMark::Search, "search"},
    {"home", "Home", NavMark::Home, "tabs"},
    {"collections", "Collections", NavMark::Collection, "library"},
    {"browse", "Browse", NavMark::Browse, "library"},
    {"circles", "Circles", NavMark::Collection, "library"},
    {"downloads", "Downloads", NavMark::Download, "library"},
};

constexpr char kAccountRow[] = "account";

} // namespace

ShellController::ShellController(QObject *parent)
    : QObject(parent), m_keys(std::make_unique<ShellKeys>(*this)), m_links(new ShellLinkRouter(this))
{
    // selectedRow() is computed from the tab and the library key, so a change of either must
    // announce it.
    connect(this, &ShellController::selectedTabChanged, this, &ShellController::selectedRowChanged);
    connect(this, &ShellController::libraryKeyChanged, this, &ShellController::selectedRowChanged);
    const RoomServices services = RoomServices::current();
    m_quiet = new QuietMoment(*services.scheduler, this);
    // A page made for one viewer is never shown to another, nor to nobody.
    connect(services.auth, &AuthService::changed, this, [this] {
        const auto &user = RoomServices::current().auth->user();
        const std::optional<QString> now = user ? std::optional<QString>(user->id) : std::nullopt;
        if (m_inboxAhead && m_inboxAhead->user() != now)
            dropPreparedInbox();
        prepareInboxWhenQuiet();
    });
}

ShellController::~ShellController()
{
    // The slots hold lambdas that capture this, so they are emptied before the object goes.
    InboxAhead::slot().clear(this);
    dropPreparedInbox();
    m_keys.reset();
    DownloadsTabOpener::slot().clear(this);
    if (DeepLinks::onTitle().clear(this))
        DeepLinks::stop();
}

void ShellController::componentComplete()
{
    // Set first: applyLayout() and prepareInboxWhenQuiet() return early while it is false. A
    // setWide() made before this point has not reached m_keys yet; applyLayout() below passes it
    // on.
    m_complete = true;
    DownloadsTabOpener::slot().set([this] { openDownloadsTab(); }, this);
    DeepLinks::onTitle().set([this](qint64 id) { openLinkedTitle(id); }, this);
    InboxAhead::slot().set([this](Navigator *navigator) { return openPreparedInbox(navigator) >= 0; }, this);
    // The host answers the launch link asynchronously: it reaches a shell that is built.
    QTimer::singleShot(0, this, [this] {
        if (DeepLinks::onTitle().owner() == this)
            DeepLinks::start();
    });
    runInBackground(restoreRail(), lcShell, "rail state not restored");
    runInBackground(SubtitleLanguagePrefs::syncFromServer(), lcPlayer, "subtitle languages not synced");
    applyLayout();
    prepareInboxWhenQuiet();
}

void ShellController::prepareInboxWhenQuiet()
{
    if (!m_complete || m_inboxAhead || !RoomServices::current().auth->isSignedIn())
        return;
    const QVariant screen = m_libraryScreens.value(QStringLiteral("circles"));
    // Only a screen named by its file is built ahead; a component in the map is left to
    // openLibrary().
    if (screen.metaType() != QMetaType::fromType<QString>() && screen.metaType() != QMetaType::fromType<QUrl>())
        return;
    m_quiet->wait([this, url = screen.toUrl()] {
        // Layout, navigator and viewer may have changed by the time the wait ends, so they are
        // looked up again here instead of being captured.
        Navigator *navigator = m_wide ? m_inner.data() : rootNavigator();
        QQuickItem *stack = navigator ? navigator->stack() : nullptr;
        if (m_inboxAhead || !stack || !stack->window() || !RoomServices::current().auth->isSignedIn())
            return;
        m_inboxAhead = prepareInboxPage(stack, url, {{QStringLiteral("maxWidth"), kLibraryMaxWidth}}, stack->size());
    });
}

QQuickItem *ShellController::preparedInboxScreen() const
{
    return m_inboxAhead ? m_inboxAhead->screen() : nullptr;
}

void ShellController::dropPreparedInbox()
{
    // A wait still pending would otherwise build a page from the url captured for the old state.
    m_quiet->cancel();
    m_inboxAhead.reset();
}

// Returns the new route's id, or -1 when the inbox has to be opened the ordinary way. A page made
// in another navigator's stack is refused but kept; one made for another viewer is refused and
// destroyed.
int ShellController::openPreparedInbox(Navigator *navigator)
{
    if (!m_inboxAhead || !navigator || m_inboxAhead->stack() != navigator->stack())
        return -1;
    // Moved out before opening, so that m_inboxAhead is already empty when prepareInboxWhenQuiet()
    // tests it below.
    std::unique_ptr<PreparedPage> ahead = std::move(m_inboxAhead);
    const auto &user = RoomServices::current().auth->user();
    if (!user || ahead->user() != user->id)
        return -1;
    const int route = ahead->open(navigator);
    // The next one when it is quiet again.
    prepareInboxWhenQuiet();
    return route;
}

void ShellController::setView(QQuickItem *view)
{
    if (view == m_view)
        return;
    m_view = view;
    emit viewChanged();
}

void ShellController::setWide(bool wide)
{
    if (wide == m_wide)
        return;
    // Changed first: detaching the inner navigator below can schedule a new inbox page, and that
    // callback picks its navigator by m_wide.
    m_wide = wide;
    // Made for the wide layout's column and navigator.
    dropPreparedInbox();
    // The narrow layout has no inner navigator; the wide one hands its own over once built.
    if (!wide)
        setInnerNavigator(nullptr);
    applyLayout();
    emit wideChanged();
}

void ShellController::applyLayout()
{
    if (!m_complete)
        return;
    m_keys->setWide(m_wide);
}

void ShellController::setInnerNavigator(Navigator *navigator)
{
    if (navigator == m_inner)
        return;
    attachInner(navigator);
}

// Runs for a new navigator, for null, and when the current one is destroyed. Whatever belongs to
// the old one goes first, because its route ids mean nothing in the next navigator and its signals
// must no longer count towards the depth.
void ShellController::attachInner(Navigator *navigator)
{
    for (const auto &connection : std::as_const(m_innerConnections))
        disconnect(connection);
    m_innerConnections.clear();
    // The pages of a navigator that went away closed with it.
    m_libraryRoutes.clear();
    setLibraryKey({});
    // Made in the stack of the navigator before.
    dropPreparedInbox();
    m_inner = navigator;
    if (navigator) {
        m_innerConnections << connect(navigator, &Navigator::routePushed, this, [this] { bumpDepth(+1); });
        m_innerConnections << connect(navigator, &Navigator::routePopped, this, [this](int routeId) {
            bumpDepth(-1);
            if (m_libraryRoutes.erase(routeId) > 0)
                setLibraryKey({});
        });
        // Calls attachInner() directly, since setInnerNavigator(nullptr) would return early if
        // m_inner already reads as null.
        m_innerConnections << connect(navigator, &QObject::destroyed, this, [this] { attachInner(nullptr); });
    }
    // Counted afresh for each inner navigator: its first route brings the depth to 1.
    m_pendingDepth = 0;
    // depth() covers the routes already on the stack; bumpDepth() adds those that come later. A
    // depth timer still waiting from the old navigator finds only what was counted since the
    // reset.
    const int depth = navigator ? navigator->depth() : 0;
    if (m_depth != depth) {
        m_depth = depth;
        emit depthChanged();
    }
    emit innerNavigatorChanged();
    prepareInboxWhenQuiet();
}

void ShellController::setLibraryScreens(const QVariantMap &screens)
{
    m_libraryScreens = screens;
    emit libraryScreensChanged();
}

QVariantList ShellController::dockItems() const
{
    QVariantList items;
    for (const DockItem &item : kDockItems)
        items << toMap(item);
    return items;
}

QVariantList ShellController::sidebarRows() const
{
    QVariantList rows;
    for (const SidebarRow &row : kSidebarRows)
        rows << QVariantMap{{QStringLiteral("id"), QString::fromLatin1(row.id)},
                            {QStringLiteral("label"), QString::fromLatin1(row.label)},
                            {QStringLiteral("mark"), int(row.mark)},
                            {QStringLiteral("group"), QString::fromLatin1(row.group)}};
    return rows;
}

QString ShellController::selectedRow() const
{
    // A library page selects its row; over a tab's root the tab's row (Downloads has none: the
    // library's Downloads row stands for the page, not the tab).
    if (!m_libraryKey.isEmpty())
        return m_libraryKey;
    switch (m_selectedTab) {
    case DockTab::Home:
        return QStringLiteral("home");
    case DockTab::Collection:
        return QStringLiteral("collections");
    case DockTab::Me:
        return QString::fromLatin1(kAccountRow);
    default:
        return {};
    }
}

void ShellController::activateRow(const QString &id)
{
    if (id == u"search")
        openSearch(m_view);
    else if (id == u"home")
        go(DockTab::Home);
    else if (id == u"collections")
        go(DockTab::Collection);
    else
        openLibrary(id);
}

// A signed-out viewer gets the sign-in screen as a library page, so the selected tab stays as it
// was.
void ShellController::openAccount()
{
    if (AuthService::instance().isSignedIn())
        go(DockTab::Me);
    else
        openLibrary(QStringLiteral("signin"));
}

void ShellController::openSearch(QQuickItem *from)
{
    openSearchOverlay(from);
}

Navigator *ShellController::rootNavigator() const
{
    return m_view ? Navigator::of(m_view) : nullptr;
}

void ShellController::go(int tab)
{
    // The range check also keeps a bad value, such as the -1 of the dock's Search item, out of the
    // shift below.
    if (tab < DockTab::Home || tab > DockTab::Me)
        return;
    if (m_inner)
        m_inner->popUntilFirst();
    if (!isVisited(tab)) {
        // One bit per tab: tab 2 adds the value 4. Announced before the selection, so a listener
        // to selectedTabChanged finds the tab already visited.
        m_visited |= 1 << tab;
        emit visitedTabsChanged();
    }
    setLibraryKey({});
    if (tab != m_selectedTab) {
        m_selectedTab = tab;
        emit selectedTabChanged();
    }
}

void ShellController::openLibrary(const QString &key)
{
    // Set ahead of the push so the row is selected at once; the failing paths below clear it
    // again.
    setLibraryKey(key);
    if (key == u"circles" && m_inner) {
        if (const int route = openPreparedInbox(m_inner); route >= 0) {
            m_libraryRoutes.insert(route);
            return;
        }
    }
    const QVariant screen = m_libraryScreens.value(key);
    if (!m_inner || !screen.isValid()) {
        setLibraryKey({});
        return;
    }
    QVariantMap properties{{QStringLiteral("maxWidth"), kLibraryMaxWidth}};
    // A screen named by its file is compiled on its first opening; a component is pushed as it is.
    if (screen.metaType() == QMetaType::fromType<QString>() || screen.metaType() == QMetaType::fromType<QUrl>())
        properties.insert(QStringLiteral("screenUrl"), screen.toUrl());
    else
        properties.insert(QStringLiteral("screen"), screen);
    const int route = m_inner->push(QUrl(QString::fromLatin1(kCappedColumn)), properties);
    if (route < 0) {
        setLibraryKey({});
        return;
    }
    // Remembered so that the routePopped handler can tell a library page from other routes and
    // clear the key.
    m_libraryRoutes.insert(route);
}

void ShellController::toggleRail()
{
    m_railCollapsed = !m_railCollapsed;
    emit railCollapsedChanged();
    runInBackground(writeRail(m_railCollapsed), lcShell, "rail state not saved");
}

QCoro::Task<void> ShellController::restoreRail()
{
    // The shell may be destroyed while the store is being fetched, so members are touched only
    // after self is checked.
    QPointer<ShellController> self(this);
    PrefStore *prefs = co_await AppStorage::instance().prefs();
    if (!self || !prefs)
        co_return;
    if (prefs->getBool(QString::fromLatin1(kRailCollapsedKey)).value_or(false) && !m_railCollapsed) {
        m_railCollapsed = true;
        emit railCollapsedChanged();
    }
}

// Takes the value as an argument and uses no member after the wait, so it needs no check that the
// shell still exists, and it writes the state of its own toggle.
QCoro::Task<void> ShellController::writeRail(bool collapsed)
{
    PrefStore *prefs = co_await AppStorage::instance().prefs();
    if (prefs)
        prefs->setBool(QString::fromLatin1(kRailCollapsedKey), collapsed);
}

void ShellController::openDownloadsTab()
{
    if (Navigator *root = rootNavigator()) {
        root->popUntilPage();
        // The player and any other page over the shell close, so the downloads are what shows.
        if (root->canPop())
            root->popUntilFirst();
    }
    // An inner navigator means the wide layout, where downloads are a library page; otherwise they
    // are a tab.
    if (m_inner)
        openLibrary(QStringLiteral("downloads"));
    else
        go(DockTab::Downloads);
}

void ShellController::openLinkedTitle(qint64 id)
{
    m_links->open(m_view, id);
}

void ShellController::desktopEscape()
{
    m_keys->escape();
}

// Completes when the overlay has closed, or at once if a search opened this way is still up.
// m_searchOpen is that guard, so it is set before the wait and reset on both the normal and the
// failing path.
QCoro::Task<void> ShellController::desktopSearch()
{
    if (m_searchOpen)
        co_return;
    QPointer<ShellController> self(this);
    setSearchOpen(true);
    try {
        co_await showSearchOverlay(m_view);
    } catch (...) {
        if (self)
            setSearchOpen(false);
        // Rethrown so the caller learns of the failure; without the reset above, later searches
        // would return at once.
        throw;
    }
    if (self)
        setSearchOpen(false);
}

void ShellController::platformBack()
{
    m_keys->back();
}

void ShellController::setLibraryKey(const QString &key)
{
    if (key == m_libraryKey)
        return;
    m_libraryKey = key;
    emit libraryKeyChanged();
}

void ShellController::setSearchOpen(bool open)
{
    if (open == m_searchOpen)
        return;
    m_searchOpen = open;
    emit searchOpenChanged();
}

// At depth 1, a push and a pop in one turn cancel to 0 and emit nothing, while two pushes leave 2
// pending and move the depth to 3 with one signal.
void ShellController::bumpDepth(int delta)
{
    m_pendingDepth += delta;
    if (m_depthScheduled)
        return;
    m_depthScheduled = true;
    // Several pushes and pops within one turn of the event loop change the depth once.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the signal, so a push made by one of its listeners schedules a new round.
        m_depthScheduled = false;
        const int pending = std::exchange(m_pendingDepth, 0);
        if (pending == 0)
            return;
        m_depth += pending;
        emit depthChanged();
    });
}

#include "moc_shell_controller.cpp"
