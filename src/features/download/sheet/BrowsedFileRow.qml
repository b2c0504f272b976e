import QtQuick
import Quintaro.Theme
import Quintaro.Widgets

// A file of an open folder: its name, size and "Downloaded" mark, with a copy-link and a download
// action; in pick mode the whole card (and its check) picks it.
Rectangle {
    id: root
    property var file: ({})
    signal toggleWanted()
    signal copyWanted()
    signal startWanted()

    readonly property bool selectable: file.selectable === true
    readonly property bool selected: file.selected === true

    implicitHeight: Math.max(column.implicitHeight + 24, 60)
    radius: 14
    color: AppColors.card
    border.width: 1
    border.color: selectable && selected ? AppColors.accent : AppColors.border

    TapHandler {
        enabled: root.selectable
        onTapped: root.toggleWanted()
    }
    AppIcon {
        x: 14
        y: 18
        icon: SheetIcons.document
        size: 20
        color: AppColors.muted
    }
    Column {
        id: column
        x: 46
        width: actions.x - x - 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
        AppText {
            objectName: "browsedName"
            width: parent.width
            text: root.file.name || ""
            textFormat: Text.PlainText
            wrapMode: Text.WrapAnywhere
            maximumLineCount: 3
            elide: Text.ElideRight
            font: AppTypography.body(13.5, { weight: 500 })
        }
        Row {
            spacing: 10
            AppText {
                visible: (root.file.size || "").length > 0
                text: root.file.size || ""
                color: AppColors.muted
                font: AppTypography.body(12)
            }
            Row {
                objectName: "ownedMark"
                visible: root.file.owned === true
                spacing: 4
                AppIcon { icon: SheetIcons.check; size: 13; color: AppColors.accent; anchors.verticalCenter: parent.verticalCenter }
                AppText { text: "Downloaded"; color: AppColors.accent; font: AppTypography.body(12, { weight: 600 }) }
            }
        }
    }
    Row {
        id: actions
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        RoundAction {
            objectName: "pickFile"
            visible: root.selectable
            glyph: SheetIcons.check
            fill: root.selected ? AppColors.accent : AppColors.control
            iconColor: root.selected ? AppColors.bg : AppColors.muted
            Accessible.name: "Pick " + (root.file.name || "")
            onTap: root.toggleWanted()
        }
        RoundAction {
            objectName: "copyFileLink"
            visible: !root.selectable
            glyph: root.file.copied ? SheetIcons.check : SheetIcons.copy
            fill: AppColors.control
            iconColor: AppColors.fg
            busy: root.file.copying === true
            active: root.file.ids === true
            Accessible.name: "Copy link"
            onTap: root.copyWanted()
        }
        RoundAction {
            objectName: "startFile"
            visible: !root.selectable
            glyph: SheetIcons.download
            busy: root.file.starting === true
            active: root.file.ids === true
            Accessible.name: "Download"
            onTap: root.startWanted()
        }
    }
}
