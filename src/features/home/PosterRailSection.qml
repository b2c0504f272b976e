import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Navigation
import Quintaro.Home

// A titled rail of poster cards: the heading, an optional block under it, then the loading
// placeholder, the rail, or a line saying it is empty.
Column {
    id: root
    property string title
    property Component trailing: null
    property real trailingWidth: NaN
    property Component blockBelow: null
    property bool hasSeeAll: true
    property var model: null
    property int count: model ? model.count : 0
    property Component delegate: null
    property bool extraLine: false
    property string emptyText: "Nothing here yet."
    property bool loading: false
    // The section that pages the titles (loadMore, loadingMore, canLoadMore), or null.
    property QtObject owner: null
    property string railKey
    readonly property Item rail: railLoader.item
    signal seeAll()

    width: parent ? parent.width : 0

    RailHeading {
        width: root.width
        title: root.title
        tappable: root.hasSeeAll
        chevron: true
        trailing: root.trailing
        trailingWidth: root.trailingWidth
        onTapped: root.seeAll()
    }
    Item { width: 1; height: 10; visible: root.blockBelow !== null }
    Loader {
        width: root.width
        active: root.blockBelow !== null
        visible: active
        sourceComponent: root.blockBelow
    }
    Item { width: 1; height: 14 }
    Loader {
        width: root.width
        active: root.loading
        visible: active
        sourceComponent: SkeletonRail { extraLine: root.extraLine; count: 6 }
    }
    Loader {
        id: railLoader
        width: root.width
        height: active ? RailMath.railHeight(root.extraLine) : 0
        active: !root.loading && root.count > 0
        visible: active
        sourceComponent: RailScroller {
            width: root.width
            height: RailMath.railHeight(root.extraLine)
            model: root.model
            owner: root.owner
            railKey: root.railKey
            delegate: root.delegate
        }
    }
    AppText {
        objectName: "railEmptyText"
        visible: !root.loading && root.count === 0
        x: RailMath.sideInset
        width: root.width - 2 * RailMath.sideInset
        bottomPadding: 16
        text: root.emptyText
        font: AppTypography.prose(14)
        color: AppColors.muted
        wrapMode: Text.Wrap
    }
}
