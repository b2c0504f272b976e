import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Me.SettingsTab

// Where downloads go: the end of the folder's path, a pill with its short name that opens the
// menu of folders, and the whole path when the pointer rests on the card.
Item {
    id: root
    objectName: "downloadLocationCard"
    readonly property DownloadLocationCardController controller: DownloadLocationCardController { view: root }
    readonly property alias card: card

    implicitHeight: card.implicitHeight

    function change() {
        if (root.controller.busy || !root.visible || root.width <= 0 || root.height <= 0)
            return
        LiquidMenu.show(root, card, root.controller.menuItems, root.controller.selected, {}, code => {
            if (code !== undefined && code !== null)
                root.controller.choose(String(code))
        })
    }

    HoverHandler {
        id: hover
    }
    AppToolTip {
        objectName: "downloadPathTip"
        visible: hover.hovered
        delay: 400
        text: root.controller.path
    }

    SettingsCard {
        id: card
        width: root.width
        title: "Download location"
        subtitle: root.controller.tail
        subtitleMaxLines: 1
        icon: MeSettingsTabIcons.folder

        Tactile {
            id: pill
            objectName: "downloadFolderPill"
            implicitWidth: Math.min(280, row.implicitWidth + 24)
            width: implicitWidth
            height: 34
            pressedScale: 0.97
            focusRadius: height / 2
            Accessible.role: Accessible.ComboBox
            Accessible.name: root.controller.label
            onTap: root.change()

            Rectangle {
                anchors.fill: parent
                radius: height / 2
                color: AppColors.bg
                border.width: 1
                border.color: AppColors.border
            }
            Row {
                id: row
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                AppText {
                    objectName: "downloadFolderLabel"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, 280 - 24 - 6 - 14)
                    text: root.controller.label
                    font: AppTypography.body(12.5)
                    color: AppColors.fg
                    maximumLineCount: 1
                    elide: Text.ElideRight
                }
                AppIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    icon: MeSettingsTabIcons.chevronDown
                    size: 14
                    strokeWidth: 1.8
                    color: AppColors.muted
                }
            }
        }
    }
}
