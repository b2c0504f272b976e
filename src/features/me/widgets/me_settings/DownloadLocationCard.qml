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

        SelectPill {
            objectName: "downloadFolderPill"
            maxWidth: 280
            label: root.controller.label
            onTap: root.change()
        }
    }
}
