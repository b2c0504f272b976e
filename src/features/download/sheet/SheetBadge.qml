import QtQuick
import Quintaro.Theme
import Quintaro.Widgets

// A small rounded label of a file row: its icon, when it has one, then its text.
Rectangle {
    id: root
    property string text
    property string look: "neutral"
    property var icon: null

    readonly property color foreground: {
        switch (look) {
        case "best": return AppColors.accent
        case "source": return AppColors.bg
        case "longer": return "#C3B5FF"
        case "sub": return "#9CD2FF"
        case "language": return "#8FE3BE"
        case "dim": return AppColors.muted
        case "danger": return AppColors.danger
        default: return AppColors.fg
        }
    }
    readonly property color background: {
        switch (look) {
        case "best": return AppColors.alpha(AppColors.accent, 0.16)
        case "source": return AppColors.fg
        case "longer": return AppColors.alpha("#8A6CFF", 0.18)
        case "sub": return AppColors.alpha("#3DA5FF", 0.16)
        case "language": return AppColors.alpha("#34C38F", 0.16)
        case "danger": return AppColors.alpha(AppColors.danger, 0.16)
        default: return AppColors.control
        }
    }

    implicitWidth: content.implicitWidth + 12
    implicitHeight: 20
    radius: 6
    color: background

    Row {
        id: content
        anchors.centerIn: parent
        spacing: 3
        AppIcon {
            visible: root.icon !== null
            anchors.verticalCenter: parent.verticalCenter
            icon: root.icon || []
            size: 12
            color: root.foreground
        }
        AppText {
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            textFormat: Text.PlainText
            color: root.foreground
            font: AppTypography.body(11, { weight: root.look === "source" ? 700 : 500 })
        }
    }
}
