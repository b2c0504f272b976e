import QtQuick
import Quintaro.Images
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Me.Library

// "Recently watched": a rail of poster cards, placeholders while the titles load, and a plain
// card when there are none.
Column {
    id: root
    objectName: "recentlyWatched"
    // null while loading; else {contentId, title, poster, contentType} objects.
    property var titles: null
    signal seeAll()

    readonly property bool empty: titles !== null && titles !== undefined && titles.length === 0
    width: parent ? parent.width : implicitWidth

    LibrarySectionHeading {
        label: "Recently watched"
        actionText: root.empty ? "" : "See all"
        onAction: root.seeAll()
    }

    Rectangle {
        objectName: "recentEmpty"
        visible: root.empty
        width: root.width
        height: emptyText.implicitHeight + 56
        radius: 20
        color: AppColors.card
        border.width: 1
        border.color: AppColors.border
        AppText {
            id: emptyText
            anchors.centerIn: parent
            text: "Nothing watched yet."
            font: AppTypography.body(13)
            color: AppColors.muted
        }
    }

    SkeletonShimmer {
        visible: root.titles === null || root.titles === undefined
        width: root.width
        height: 172
        clip: true
        Row {
            spacing: 12
            Repeater {
                model: 6
                Skeleton { width: 92; height: 138; radius: 12 }
            }
        }
    }

    ListView {
        id: rail
        objectName: "recentRail"
        visible: !root.empty && root.titles !== null && root.titles !== undefined
        width: root.width
        height: 172
        orientation: ListView.Horizontal
        boundsBehavior: Flickable.DragAndOvershootBounds
        clip: true
        spacing: 12
        model: visible ? root.titles : []
        delegate: Tactile {
            id: card
            objectName: "recentCard"
            required property var modelData
            width: 92
            height: 172
            pressedScale: 0.955
            focusRadius: 12
            Accessible.role: Accessible.Button
            Accessible.name: modelData.title
            onTap: PageOpeners.openTitle(card, modelData.contentId, modelData.title)
            Rectangle {
                id: poster
                width: 92
                height: 138
                radius: 12
                color: AppColors.placeholder
                border.width: 1
                border.color: AppColors.border
                RoundedImage {
                    anchors.fill: parent
                    url: card.modelData.poster
                    radius: 12
                    paintedWidth: 92
                }
            }
            AppText {
                anchors.top: poster.bottom
                anchors.topMargin: 6
                width: 92
                text: card.modelData.title
                font: AppTypography.body(11.5, { weight: 500 })
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
    }
}
