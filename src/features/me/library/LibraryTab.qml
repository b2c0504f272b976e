import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Me.Library

// The Library tab: recently watched, the three marks with their counts, saved lists and
// franchises, and the viewer's own lists. It shows what the Me screen's source holds.
Column {
    id: root
    objectName: "libraryTab"
    property QtObject source: null

    width: parent ? parent.width : implicitWidth

    RecentlyWatchedRail {
        width: root.width
        titles: root.source ? root.source.recent : null
        onSeeAll: LibraryActions.openSet(root, "watched", "Watched")
    }

    Item { width: 1; height: 28 }
    LibrarySectionHeading { label: "Activity" }
    LibraryRowCard {
        objectName: "libraryWatchlist"
        glyph: LibraryIcons.bookmark
        title: "Watchlist"
        subtitle: (root.source ? root.source.watchlistCount : 0) + " to watch"
        onTap: LibraryActions.openSet(root, "watchlist", "Watchlist")
    }
    Item { width: 1; height: 12 }
    LibraryRowCard {
        objectName: "libraryWatched"
        glyph: LibraryIcons.eye
        title: "Watched"
        subtitle: (root.source ? root.source.watchedCount : 0) + " watched"
        onTap: LibraryActions.openSet(root, "watched", "Watched")
    }
    Item { width: 1; height: 12 }
    LibraryRowCard {
        objectName: "libraryLiked"
        glyph: LibraryIcons.heart
        title: "Liked"
        subtitle: (root.source ? root.source.likedCount : 0) + " liked"
        onTap: LibraryActions.openSet(root, "liked", "Liked")
    }

    Item { width: 1; height: 28 }
    LibrarySectionHeading { label: "Saved" }
    LibraryRowCard {
        objectName: "librarySavedLists"
        readonly property real count: root.source ? root.source.savedLists : 0
        glyph: LibraryIcons.columns
        title: "Saved lists"
        subtitle: count !== 0 ? count + " saved" : "You haven't saved any lists yet"
        onTap: LibraryActions.openSavedLists(root)
    }
    Item { width: 1; height: 12 }
    LibraryRowCard {
        objectName: "librarySavedFranchises"
        readonly property real count: root.source ? root.source.savedFranchises : 0
        glyph: LibraryIcons.folder
        title: "Saved franchises"
        subtitle: count !== 0 ? count + " saved" : "You haven't saved any franchises yet"
        onTap: LibraryActions.openSavedLists(root)
    }

    Item { width: 1; height: 28 }
    LibrarySectionHeading { label: "Created" }
    OwnListsPreview {
        width: root.width
        page: root.source ? root.source.lists : null
    }
}
