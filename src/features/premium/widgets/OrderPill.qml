import QtQuick
import Quintaro.Theme
import Quintaro.Widgets

// The order sheet's pill buttons. Primary: 48 high, filled in the brand colour while it has an
// action, drawn as disabled without one. Quiet: 46 high, outlined.
Tactile {
    id: root
    property string label
    property bool quiet: false
    property bool active: true
    readonly property bool live: active && enabled

    implicitHeight: quiet ? 46 : 48
    height: implicitHeight
    pressedScale: 0.955
    focusRadius: height / 2
    Accessible.name: label
    onTap: if (live) actionTriggered()
    signal actionTriggered()

    Rectangle {
        width: root.width
        height: root.height
        radius: height / 2
        color: root.quiet ? "transparent" : (root.live ? AppColors.brand : AppColors.placeholder)
        border.width: root.quiet ? 1 : 0
        border.color: AppColors.border
        AppText {
            anchors.centerIn: parent
            width: parent.width - 32
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            maximumLineCount: 1
            text: root.label
            font: AppTypography.body(root.quiet ? 13.5 : 14, { weight: 600 })
            color: root.quiet ? AppColors.fg : (root.live ? AppColors.bg : AppColors.muted)
        }
    }
}
