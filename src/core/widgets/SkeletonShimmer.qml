import QtQuick
import Quintaro.Widgets
import Qt5Compat.GraphicalEffects
import Quintaro.Theme

// Adds the moving light band to the placeholder blocks inside it, painted only over the blocks
// (the gaps stay empty). One per screen drives the sweep of the whole layout.
Item {
    id: root
    default property alias content: holder.data
    property real t: 0
    readonly property bool sweeping: sweep.running

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    NumberAnimation on t {
        id: sweep
        running: !Motion.animationsOff && root.visible
        from: 0
        to: 1
        duration: 1400
        loops: Animation.Infinite
    }

    Item {
        id: holder
        anchors.fill: parent
    }

    Item {
        id: band
        anchors.fill: parent
        visible: false
        Rectangle {
            x: root.width * (2 * root.t - 1)
            width: root.width
            height: root.height
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0.2; color: AppColors.alpha(AppColors.highlight, 0) }
                GradientStop { position: 0.5; color: AppColors.highlight }
                GradientStop { position: 0.8; color: AppColors.alpha(AppColors.highlight, 0) }
            }
        }
    }
    ShaderEffectSource {
        id: blocks
        sourceItem: holder
        hideSource: false
        visible: false
        live: true
    }
    OpacityMask {
        objectName: "shimmerBand"
        anchors.fill: parent
        visible: sweep.running
        source: band
        maskSource: blocks
    }
}
