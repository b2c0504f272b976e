import QtQuick
import Quintaro.Collection
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Me.Library

// The viewer's own lists under "Created": five at a time, with "Show more" and "Show all".
Item {
    id: root
    objectName: "ownListsPreview"
    // The page the Me screen loaded (null while it loads).
    property var page: null
    readonly property alias controller: ctl

    width: parent ? parent.width : implicitWidth
    implicitHeight: ctl.loading || ctl.held === 0 ? bigCard.height : column.implicitHeight

    MyListsPreview {
        id: ctl
        view: root
        page: root.page
    }

    // The card shown while loading and when there is no list yet.
    Tactile {
        id: bigCard
        objectName: "myListsBigCard"
        visible: ctl.loading || ctl.held === 0
        width: root.width
        height: 52 + 40
        pressedScale: 0.99
        focusRadius: 24
        Accessible.name: "My Lists"
        Rectangle {
            anchors.fill: parent
            radius: 24
            color: AppColors.card
            border.width: 1
            border.color: AppColors.border
            Rectangle {
                id: bigTile
                x: 20
                anchors.verticalCenter: parent.verticalCenter
                width: 52
                height: 52
                radius: 16
                color: AppColors.alpha(AppColors.accent, 0.14)
                AppIcon {
                    anchors.centerIn: parent
                    icon: LibraryIcons.list
                    size: 22
                    color: AppColors.accent
                }
            }
            Column {
                anchors.left: bigTile.right
                anchors.leftMargin: 20
                anchors.right: bigChevron.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                spacing: 3
                AppText {
                    text: "My Lists"
                    font: AppTypography.head(17, { weight: 600, letterSpacing: -0.2 })
                }
                AppText {
                    objectName: "myListsBigCardSubtitle"
                    width: parent.width
                    text: ctl.loading ? "Loading…" : "You haven't made a list yet"
                    font: AppTypography.body(12.5)
                    color: AppColors.muted
                    elide: Text.ElideRight
                }
            }
            AppIcon {
                id: bigChevron
                anchors.right: parent.right
                anchors.rightMargin: 20
                anchors.verticalCenter: parent.verticalCenter
                icon: LibraryIcons.chevron
                size: 18
                color: AppColors.muted
            }
        }
    }

    Column {
        id: column
        visible: !bigCard.visible
        width: root.width
        spacing: 14

        Repeater {
            model: column.visible ? ctl.cards : []
            ListCard {
                required property var modelData
                required property int index
                objectName: "ownListCard"
                width: column.width
                item: modelData
                onTap: ctl.open(index)
            }
        }

        Column {
            width: column.width
            spacing: 4
            Row {
                visible: ctl.showButtons
                width: parent.width
                spacing: 10
                ListsMoreButton {
                    objectName: "ownListsShowMore"
                    width: (parent.width - 10) / 2
                    label: ctl.busy ? "Loading…" : "Show more"
                    onTap: ctl.showMore()
                }
                ListsMoreButton {
                    objectName: "ownListsShowAll"
                    width: (parent.width - 10) / 2
                    emphasised: true
                    label: "Show all " + ctl.total
                    onTap: ctl.openAll()
                }
            }
            AppText {
                objectName: "ownListsCaption"
                width: parent.width
                horizontalAlignment: Text.AlignRight
                text: ctl.caption
                font: AppTypography.body(11.5)
                color: AppColors.muted
            }
        }
    }
}
