import QtQuick
import Quintaro.Widgets
import Quintaro.Theme

// The card of a title with several downloads: its picture, title, count, size and percentage;
// a tap folds or unfolds it (selects it in selection mode), a long press selects it.
Tactile {
    id: root
    required property var row
    required property bool selecting
    // The list is binding the card to another title: its chevron takes the new state at once.
    property bool recycling: false
    signal toggle()
    signal select()

    objectName: "groupHeader:" + row.title
    height: 79
    pressedScale: 0.98
    focusRadius: 16
    Accessible.name: row.title
    onTap: selecting ? select() : toggle()
    onLongPress: select()

    Rectangle {
        anchors.fill: parent
        radius: 16
        color: root.row.selected ? Qt.rgba(AppColors.accent.r, AppColors.accent.g, AppColors.accent.b, 0.12) : AppColors.card
        border.width: root.row.selected ? 1 : 0
        border.color: AppColors.accent

        DownloadThumbnail {
            id: thumb
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            poster: root.row.poster
            recycling: root.recycling
        }
        Column {
            anchors.left: thumb.right
            anchors.leftMargin: 12
            anchors.right: trailing.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            AppText {
                width: parent.width
                text: root.row.title
                font: AppTypography.head(15)
                color: AppColors.fg
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Row {
                spacing: 0
                AppText {
                    objectName: "groupLine"
                    text: root.row.countText + (root.row.percentText.length ? " \u00b7 " : "")
                    font: AppTypography.body(12.5)
                    color: AppColors.muted
                }
                AppText {
                    objectName: "groupPercent"
                    text: root.row.percentText
                    font: AppTypography.body(12.5, { weight: 600 })
                    color: AppColors.accent
                }
            }
        }
        Item {
            id: trailing
            width: 36
            height: 36
            anchors.right: parent.right
            anchors.rightMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            DownloadTick {
                anchors.centerIn: parent
                visible: root.selecting
                checked: root.row.selected === true
            }
            AppIcon {
                anchors.centerIn: parent
                visible: !root.selecting
                size: 20
                icon: DownloadIcons.chevronDown
                color: AppColors.muted
                rotation: root.row.expanded ? 180 : 0
                Behavior on rotation {
                    enabled: !root.recycling
                    NumberAnimation { duration: 200 }
                }
            }
        }
    }
}
