import QtQuick
import Quintaro.Session
import Quintaro.Content.Sections

// The action bar over the page's state: marks from the interaction store, list membership and
// the stream's busy look from the page.
DetailActions {
    id: root
    property var page

    readonly property int revision: InteractionsStore.revision
    readonly property real contentId: page && page.hasDetail ? page.contentId : 0

    trailerUrl: page ? page.trailerUrl : ""
    inWatchlist: revision >= 0 && InteractionsStore.has("watchlist", contentId)
    watched: revision >= 0 && InteractionsStore.has("watched", contentId)
    liked: revision >= 0 && InteractionsStore.has("liked", contentId)
    inList: page ? page.inAnyList : false
    streamBusy: page ? page.streaming : false

    onStream: page.stream()
    onDownload: page.download()
    onWatchlist: page.toggle("watchlist")
    onWatchedToggled: page.toggle("watched")
    onLike: page.toggle("liked")
    onList: page.editLists()
    onShare: page.share()
}
