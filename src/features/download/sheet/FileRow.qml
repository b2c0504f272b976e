import QtQuick
import Quintaro.Theme
import Quintaro.Widgets

// One release file: a document icon, the whole file name over its badges, and the download
// button. A divider follows every row but the last.
Item {
    id: root
    property string fileName
    property var badges: []
    property bool isLast: false
    property bool busy: false
    readonly property Item trigger: trigger

    signal routesWanted(Item button)

    implicitHeight: Math.max(column.implicitHeight, trigger.height) + 24

    AppIcon {
        id: docIcon
        x: 0
        y: 14
        icon: SheetIcons.document
        size: 20
        color: AppColors.muted
    }
    Column {
        id: column
        x: 32
        y: 12
        width: root.width - x - trigger.width - 14
        spacing: 8
        AppText {
            objectName: "fileName"
            width: parent.width
            text: root.fileName
            textFormat: Text.PlainText
            wrapMode: Text.WrapAnywhere
            font: AppTypography.body(13.5, { weight: 500 })
        }
        Flow {
            width: parent.width
            spacing: 6
            Repeater {
                model: root.badges
                SheetBadge {
                    required property var modelData
                    objectName: "badge_" + modelData.text
                    text: modelData.text
                    look: modelData.look
                    icon: modelData.icon === "check" ? SheetIcons.check
                        : modelData.icon === "subtitle" ? SheetIcons.subtitle
                        : modelData.icon === "tv" ? SheetIcons.tv : null
                }
            }
        }
    }
    DownloadTrigger {
        id: trigger
        objectName: "downloadTrigger"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        busy: root.busy
        onTap: root.routesWanted(trigger)
    }
    Rectangle {
        visible: !root.isLast
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: AppColors.border
    }
}
