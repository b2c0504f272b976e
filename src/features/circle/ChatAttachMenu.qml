import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Circle

// What the composer can attach: a shared title, a watch-together card or a poll. It closes with
// the tapped row's key ("share", "watch", "poll"); closed otherwise, with nothing.
BottomSheet {
    id: sheet
    objectName: "chatAttachMenu"
    bodyHeight: column.height + 16

    Column {
        id: column
        width: parent.width
        Repeater {
            model: [
                { key: "share", title: "Share a title", line: "Drop it in as a card", icon: ChatIcons.film },
                { key: "watch", title: "Watch together", line: "Pick a title and see who is in", icon: ChatIcons.popcorn },
                { key: "poll", title: "Poll", line: "Ask the circle something", icon: ChatIcons.chart }
            ]
            Tactile {
                required property var modelData
                objectName: "chatAttach_" + modelData.key
                width: column.width
                height: 64
                pressedScale: 0.99
                Accessible.name: modelData.title
                Accessible.role: Accessible.Button
                onTap: {
                    sheet.result = modelData.key
                    sheet.close()
                }
                Rectangle {
                    id: tile
                    x: 20
                    anchors.verticalCenter: parent.verticalCenter
                    width: 40
                    height: 40
                    radius: 12
                    color: AppColors.control
                    AppIcon { anchors.centerIn: parent; icon: modelData.icon; size: 20; color: AppColors.brand }
                }
                Column {
                    anchors.left: tile.right
                    anchors.leftMargin: 14
                    anchors.right: parent.right
                    anchors.rightMargin: 20
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    AppText {
                        width: parent.width
                        text: modelData.title
                        font: AppTypography.body(15, { weight: 600 })
                        elide: Text.ElideRight
                    }
                    AppText {
                        width: parent.width
                        text: modelData.line
                        font: AppTypography.body(12.5)
                        color: AppColors.muted
                        elide: Text.ElideRight
                    }
                }
            }
        }
    }
}
