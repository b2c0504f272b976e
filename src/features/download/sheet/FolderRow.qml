import QtQuick
import Quintaro.Theme
import Quintaro.Widgets

// A folder inside an open folder: icon, label, its count and size, and a chevron; a tap opens it.
// A folder of files can also be downloaded whole from its round action.
Tactile {
    id: root
    property string label
    property string subtitle
    property bool wholeable: false
    property bool canStart: true
    property bool starting: false
    signal startWanted()

    implicitHeight: 60
    pressedScale: 0.98
    focusRadius: 14
    Accessible.name: label

    Rectangle {
        anchors.fill: parent
        radius: 14
        color: AppColors.card
        border.width: 1
        border.color: AppColors.border
    }
    AppIcon {
        id: folderIcon
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        icon: SheetIcons.folder
        size: 20
        color: AppColors.muted
    }
    Column {
        x: 46
        width: (action.visible ? action.x : chevron.x) - x - 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 3
        AppText {
            objectName: "folderLabel"
            width: parent.width
            text: root.label
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font: AppTypography.body(14, { weight: 600 })
        }
        AppText {
            visible: text.length > 0
            width: parent.width
            text: root.subtitle
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: AppColors.muted
            font: AppTypography.body(12)
        }
    }
    RoundAction {
        id: action
        objectName: "folderDownload"
        visible: root.wholeable
        anchors.right: chevron.left
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        glyph: SheetIcons.download
        busy: root.starting
        active: root.canStart || root.starting
        Accessible.name: "Download all in " + root.label
        onTap: if (!root.starting) root.startWanted()
    }
    AppIcon {
        id: chevron
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        icon: SheetIcons.chevronRight
        size: 16
        color: AppColors.muted
    }
}
