import QtQuick
import Quintaro.Theme
import Quintaro.Widgets

// Pull-to-refresh over a Flickable: dragging down past the top by more than pullDistance and
// letting go asks for a refresh. The indicator follows the pull, then spins for as long as
// `refreshing` holds (the owner's refresh task), and goes. The flickable always takes a vertical
// drag, so a list shorter than its view, an empty state or a failure view can still be pulled.
// Lay it over the flickable (anchors.fill) with the flickable as `target`.
Item {
    id: root
    property Flickable target: null
    property bool refreshing: false
    // How far past the top a pull must go to refresh.
    property real pullDistance: 72
    // Where the spinning indicator rests, from the top.
    property real restY: 24
    readonly property real pull: target ? Math.min(1, -Math.min(0, target.verticalOvershoot) / pullDistance) : 0

    signal refresh()

    Binding {
        target: root.target
        when: root.target !== null
        property: "flickableDirection"
        value: Flickable.VerticalFlick
        restoreMode: Binding.RestoreNone
    }
    Binding {
        target: root.target
        when: root.target !== null
        property: "boundsBehavior"
        value: Flickable.DragOverBounds
        restoreMode: Binding.RestoreNone
    }
    Binding {
        target: root.target
        when: root.target !== null
        property: "boundsMovement"
        value: Flickable.StopAtBounds
        restoreMode: Binding.RestoreNone
    }
    Connections {
        target: root.target
        function onDragEnded() {
            if (root.target.verticalOvershoot < -root.pullDistance)
                root.refresh()
        }
    }

    Rectangle {
        objectName: "refreshIndicator"
        visible: root.refreshing || root.pull > 0
        anchors.horizontalCenter: parent.horizontalCenter
        y: root.refreshing ? root.restY : -40 + root.pull * 64
        width: 40
        height: 40
        radius: 20
        color: AppColors.card
        border.width: 1
        border.color: AppColors.border
        Spinner {
            anchors.centerIn: parent
            size: 20
            strokeWidth: 2.5
            color: AppColors.accent
        }
    }
}
