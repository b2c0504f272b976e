/*
 * Opens the pages reached from the library tab on behalf of a QQuickItem in the scene. A set of
 * marked titles goes through the shared collection screen, configured by a static function that
 * opens nothing itself, while the saved lists page is pushed by URL.
 */
#include "features/me/library/library_actions.h"

#include "core/navigation/navigator.h"
#include "features/collection/collection_screen_opener.h"

#include <QJSEngine>
#include <QQuickItem>
#include <QUrl>

namespace {

constexpr char kSavedListsPage[] = "qrc:/Quintaro/Me/Library/SavedListsPage.qml";

} // namespace

LibraryActions *LibraryActions::create(QQmlEngine *, QJSEngine *)
{
    static auto *actions = new LibraryActions();
    QJSEngine::setObjectOwnership(actions, QJSEngine::CppOwnership);
    return actions;
}

CollectionScreenOptions LibraryActions::interactionSet(const QString &kind, const QString &title)
{
    CollectionScreenOptions options;
    options.title = title;
    options.showFilters = true;
    options.showWatchStatus = true;
    options.layout = QStringLiteral("standard");
    options.showCount = true;
    // A watchlist is read as a wall of posters; the other two also as rows.
    options.allowListView = kind != QStringLiteral("watchlist");
    options.numbered = false;
    // The outer "kind" names the sort of fetch and the argument goes under "mark": for liked
    // titles the map is {kind: myInteraction, mark: liked}.
    options.fetch = {{QStringLiteral("kind"), QStringLiteral("myInteraction")}, {QStringLiteral("mark"), kind}};
    return options;
}

void LibraryActions::openSet(QQuickItem *context, const QString &kind, const QString &title) const
{
    openCollectionScreen(context, interactionSet(kind, title));
}

void LibraryActions::openSavedLists(QQuickItem *context) const
{
    // With no navigator for the item, the call does nothing.
    if (Navigator *navigator = Navigator::of(context))
        navigator->push(QUrl(QString::fromLatin1(kSavedListsPage)));
}

#include "moc_library_actions.cpp"
