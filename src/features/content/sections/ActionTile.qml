import QtQuick
import Quintaro.Theme
import Quintaro.Widgets

// A small toggle of the detail page: icon over label. It pops when its mark changes, its colours
// following the pop from the inactive to the active look.
PressSurface {
    id: root
    property var glyph
    property var activeIcon
    property string label
    property bool active: false
    property color activeColour: "white"
    property color activeFill: AppColors.alpha("#FFFFFF", 0.14)
    readonly property real t: pop.t

    implicitHeight: 58
    pressedScale: 0.95
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.onPressAction: root.tap()

    TogglePop {
        id: pop
        anchors.fill: parent
        value: root.active
        amplitude: 0.07
        Rectangle {
            anchors.fill: parent
            radius: 16
            color: Qt.tint(AppColors.card, Qt.rgba(root.activeFill.r, root.activeFill.g, root.activeFill.b, root.activeFill.a * pop.t))
            border.width: 1
            border.color: AppColors.border
            Column {
                anchors.centerIn: parent
                width: parent.width - 8
                spacing: 4
                AppIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    icon: root.active && root.activeIcon ? root.activeIcon : root.glyph
                    size: 20
                    color: Qt.tint(AppColors.muted, Qt.rgba(root.activeColour.r, root.activeColour.g, root.activeColour.b, pop.t))
                }
                AppText {
                    objectName: "tileLabel"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: root.label
                    font: AppTypography.body(11.5, { weight: 600 })
                    color: Qt.tint(AppColors.muted, Qt.rgba(root.activeColour.r, root.activeColour.g, root.activeColour.b, pop.t))
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
        }
    }
}
