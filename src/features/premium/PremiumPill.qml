import QtQuick
import Quintaro.Theme
import Quintaro.Widgets

// A full-width pill of the Premium page: primary filled in the accent colour, else outlined in
// white at 20 %. Without an action it is drawn at 65 % and announced as disabled.
Tactile {
    id: root
    property string label
    property bool active: true
    property bool busy: false
    property bool primary: false
    property bool linkIcon: false
    signal triggered()

    height: 48
    pressedScale: 0.955
    focusRadius: height / 2
    opacity: active ? 1 : 0.65
    Accessible.role: Accessible.Button
    Accessible.name: label
    onTap: if (active) triggered()

    Rectangle {
        width: root.width
        height: root.height
        radius: height / 2
        color: root.primary ? AppColors.accent : "transparent"
        border.width: root.primary ? 0 : 1
        border.color: Qt.rgba(1, 1, 1, 0.2)
        Row {
            anchors.centerIn: parent
            spacing: 8
            AppText {
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, root.width - 72)
                elide: Text.ElideRight
                maximumLineCount: 1
                text: root.label
                font: AppTypography.prose(15, { weight: 700 })
                color: root.primary ? AppColors.bg : "white"
            }
            Spinner {
                visible: root.busy
                anchors.verticalCenter: parent.verticalCenter
                size: 16
                color: root.primary ? AppColors.bg : "white"
            }
            AppIcon {
                visible: !root.busy && root.linkIcon
                anchors.verticalCenter: parent.verticalCenter
                icon: PremiumIcons.link
                size: 16
                color: root.primary ? AppColors.bg : "white"
            }
        }
    }
}
