import QtQuick
import Quintaro.Widgets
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

    // Drawn over the blocks: the band's light, cut to each block's outline.
    ShimmerBand {
        objectName: "shimmerBand"
        anchors.fill: parent
        visible: sweep.running
        blocks: holder
        t: root.t
        color: AppColors.highlight
    }
}
