import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Me.Settings

// Who may see one part of the viewer's activity: a pill with the current choice that opens the
// app's menu of the three. Busy ignores taps without changing the look.
Tactile {
    id: root
    property string value
    property bool busy: false
    signal picked(string code)

    readonly property var labels: ({ everyone: "Everyone", friends: "Friends only", only_me: "Only me" })
    readonly property var choices: [["everyone", "Everyone"], ["friends", "Friends only"], ["only_me", "Only me"]]

    implicitWidth: row.implicitWidth + 24
    implicitHeight: 34
    width: implicitWidth
    height: 34
    pressedScale: 0.97
    focusRadius: height / 2
    Accessible.name: label.text
    onTap: {
        if (root.busy || !root.visible || root.width <= 0)
            return
        LiquidMenu.show(root, root, root.choices, root.value, {}, code => {
            if (code !== undefined && code !== null)
                root.picked(String(code))
        })
    }

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: AppColors.bg
        border.width: 1
        border.color: AppColors.border
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6
        AppText {
            id: label
            objectName: "visibilityLabel"
            anchors.verticalCenter: parent.verticalCenter
            text: root.labels.hasOwnProperty(root.value) ? root.labels[root.value] : root.value
            font: AppTypography.body(12.5)
            color: AppColors.fg
        }
        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            icon: MeSettingsIcons.chevronDown
            size: 14
            strokeWidth: 1.8
            color: AppColors.muted
        }
    }
}
