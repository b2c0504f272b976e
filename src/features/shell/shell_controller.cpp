#include "features/shell/shell_controller.h"

#include "core/deep_link/deep_links.h"
#include "core/storage/app_storage.h"
#include "core/theme/nav_icon.h"
#include "core/utils/background.h"
#include "core/utils/log.h"
#include "features/download/downloads_tab_opener.h"
#include "features/home/title_opener.h"
#include "features/player/data/subtitle_language_prefs.h"
#include "features/search/search_overlay.h"
#include "features/shell/desktop_actions.h"

#include <QCoroTimer>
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

bool isEditableText(QQuickItem *item)
{
    if (!item)
        return false;
    if (!item->inherits("QQuickTextInput") && !item->inherits("QQuickTextEdit"))
        return false;
    return !item->property("readOnly").toBool();
}

} // namespace

ShellController::ShellController(QObject *parent) : QObject(parent)
{
}

ShellController::~ShellController()
{
    DownloadsTabOpener::slot().clear(this);
    if (DeepLinks::onTitle().clear(this))
        DeepLinks::stop();
    DesktopEscapeAction::slot().clear(this);
    DesktopSearchAction::slot().clear(this);
}

void ShellController::componentComplete()
{
    m_complete = true;
    DownloadsTabOpener::slot().set([this] { openDownloadsTab(); }, this);
    DeepLinks::onTitle().set([this](qint64 id) { openLinkedTitle(id); }, this);
    // The host answers the launch link asynchronously: it reaches a shell that is built.
    QTimer::singleShot(0, this, [this] {
        if (DeepLinks::onTitle().owner() == this)
            DeepLinks::start();
    });
    runInBackground(restoreRail(), lcShell, "rail state not restored");
    runInBackground(SubtitleLanguagePrefs::syncFromServer(), lcPlayer, "subtitle languages not synced");
    applyLayout();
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
    m_wide = wide;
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
    if (m_wide) {
        DesktopEscapeAction::slot().set([this] { desktopEscape(); }, this);
        DesktopSearchAction::slot().set([this] { return desktopSearch(); }, this);
    } else {
        DesktopEscapeAction::slot().clear(this);
        DesktopSearchAction::slot().clear(this);
    }
}

void ShellController::setInnerNavigator(Navigator *navigator)
{
    if (navigator == m_inner)
        return;
    attachInner(navigator);
}

void ShellController::attachInner(Navigator *navigator)
{
    for (const auto &connection : std::as_const(m_innerConnections))
        disconnect(connection);
    m_innerConnections.clear();
    // The pages of a navigator that went away closed with it.
    m_libraryRoutes.clear();
    setLibraryKey({});
    m_inner = navigator;
    if (navigator) {
        m_innerConnections << connect(navigator, &Navigator::routePushed, this, [this] { bumpDepth(+1); });
        m_innerConnections << connect(navigator, &Navigator::routePopped, this, [this](int routeId) {
            bumpDepth(-1);
            if (m_libraryRoutes.erase(routeId) > 0)
                setLibraryKey({});
        });
        m_innerConnections << connect(navigator, &QObject::destroyed, this, [this] { attachInner(nullptr); });
    }
    // Counted afresh for each inner navigator: its first route brings the depth to 1.
    m_pendingDepth = 0;
    const int depth = navigator ? navigator->depth() : 0;
    if (m_depth != depth) {
        m_depth = depth;
        emit depthChanged();
    }
    emit innerNavigatorChanged();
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

QVariantList ShellController::primaryRows() const
{
    // Search (no tab) above Home; the other tabs live in the library group and the footer.
    QVariantList withoutTab;
    QVariantList withTab;
    for (const DockItem &item : kDockItems) {
        if (item.tab == DockTab::Collection || item.tab == DockTab::Downloads || item.tab == DockTab::Me)
            continue;
        (item.tab < 0 ? withoutTab : withTab) << toMap(item);
    }
    return withoutTab + withTab;
}

Navigator *ShellController::rootNavigator() const
{
    return m_view ? Navigator::of(m_view) : nullptr;
}

void ShellController::go(int tab)
{
    if (tab < DockTab::Home || tab > DockTab::Me)
        return;
    if (m_inner)
        m_inner->popUntilFirst();
    if (!isVisited(tab)) {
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
    setLibraryKey(key);
    const QVariant screen = m_libraryScreens.value(key);
    if (!m_inner || !screen.isValid()) {
        setLibraryKey({});
        return;
    }
    const int route = m_inner->push(QUrl(QString::fromLatin1(kCappedColumn)),
                                    {{QStringLiteral("maxWidth"), kLibraryMaxWidth}, {QStringLiteral("screen"), screen}});
    if (route < 0) {
        setLibraryKey({});
        return;
    }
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
    QPointer<ShellController> self(this);
    PrefStore *prefs = co_await AppStorage::instance().prefs();
    if (!self || !prefs)
        co_return;
    if (prefs->getBool(QString::fromLatin1(kRailCollapsedKey)).value_or(false) && !m_railCollapsed) {
        m_railCollapsed = true;
        emit railCollapsedChanged();
    }
}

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
    if (m_inner)
        openLibrary(QStringLiteral("downloads"));
    else
        go(DockTab::Downloads);
}

void ShellController::openLinkedTitle(qint64 id)
{
    Navigator *root = rootNavigator();
    if (!root || !m_view)
        return;
    root->popUntilPage();
    QQuickWindow *window = m_view->window();
    const bool landscape = window && window->width() > window->height();
    if (root->canPop() && landscape)
        runInBackground(openLinkedTitlePastPlayer(root, id), lcShell, "linked title not opened");
    else
        openTitle(id);
}

QCoro::Task<void> ShellController::openLinkedTitlePastPlayer(QPointer<Navigator> root, qint64 id)
{
    QPointer<ShellController> self(this);
    if (root)
        root->popUntilFirst();
    // The player leaves full screen and its orientation on the way out; the detail page waits
    // for the window to settle.
    int waited = 0;
    while (waited < kLinkWaitMs && self && m_view) {
        QQuickWindow *window = m_view->window();
        if (!window || window->width() <= 0 || window->height() <= 0 || window->width() <= window->height())
            break;
        QTimer step;
        step.setSingleShot(true);
        step.start(kLinkWaitStepMs);
        co_await step;
        waited += kLinkWaitStepMs;
    }
    if (self)
        openTitle(id);
}

void ShellController::openTitle(qint64 id)
{
    // The shell's own view lies above the inner navigator: the page covers the whole shell.
    if (m_view)
        openContentDetail(m_view, id);
}

void ShellController::desktopEscape()
{
    QQuickWindow *window = m_view ? m_view->window() : nullptr;
    if (QQuickItem *focus = window ? window->activeFocusItem() : nullptr; isEditableText(focus)) {
        focus->setFocus(false);
        if (focus->hasActiveFocus())
            window->contentItem()->forceActiveFocus();
        return;
    }
    if (Navigator *root = rootNavigator(); root && root->canPop()) {
        root->maybePop();
        return;
    }
    if (m_inner && m_inner->canPop())
        m_inner->maybePop();
}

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
        throw;
    }
    if (self)
        setSearchOpen(false);
}

void ShellController::platformBack()
{
    Navigator *root = rootNavigator();
    if (root && root->canPop()) {
        root->maybePop();
        return;
    }
    // Over the shell alone, the back action belongs to the inner navigator while it holds a page.
    if (m_depth >= 2 && m_inner && m_inner->canPop())
        m_inner->maybePop();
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

void ShellController::bumpDepth(int delta)
{
    m_pendingDepth += delta;
    if (m_depthScheduled)
        return;
    m_depthScheduled = true;
    // Several pushes and pops within one turn of the event loop change the depth once.
    QTimer::singleShot(0, this, [this] {
        m_depthScheduled = false;
        const int pending = std::exchange(m_pendingDepth, 0);
        if (pending == 0)
            return;
        m_depth += pending;
        emit depthChanged();
    });
}
