import QtQuick
import Quintaro.Theme

// The route of one player panel over the whole window: a barrier that dims the picture and
// dismisses the panel, and the panel at the middle of the right edge, no wider than maxWidth
// nor 46 % of the window, as tall as its content needs. It comes in from 6 % of its width
// further right while fading in. finish(value) closes it with a value, dismiss() without one;
// closed(result) is said as the closing transition starts, gone() once it has run.
FocusScope {
    id: layer
    objectName: "playerPanelLayer"
    anchors.fill: parent
    z: 900
    focus: true

    property real maxWidth: 440
    readonly property Item slot: slotItem
    readonly property Item panel: slotItem.children.length > 1 ? slotItem.children[1] : null
    property bool picked: false
    property var value
    property bool closing: false
    property real progress: 0
    readonly property int durationMs: Motion.animationsOff ? 0 : 220
    readonly property real margin: 12

    signal closed(var result)
    signal gone()

    function finish(result) {
        if (closing)
            return
        closing = true
        value = result
        picked = true
        closed(result)
        exit.start()
    }
    function dismiss() {
        if (closing)
            return
        closing = true
        closed(undefined)
        exit.start()
    }

    Component.onCompleted: {
        enter.start()
        forceActiveFocus()
    }
    Keys.onEscapePressed: dismiss()
    Keys.onShortcutOverride: (event) => { event.accepted = event.key === Qt.Key_Escape }

    NumberAnimation {
        id: enter
        target: layer; property: "progress"; to: 1
        duration: layer.durationMs; easing.type: Easing.OutCubic
    }
    NumberAnimation {
        id: exit
        target: layer; property: "progress"; to: 0
        duration: layer.durationMs; easing.type: Easing.InCubic
        onStarted: enter.stop()
        onFinished: layer.gone()
    }

    Rectangle {
        anchors.fill: parent
        color: "black"
        opacity: 0.5 * layer.progress
    }
    MouseArea {
        objectName: "playerPanelBarrier"
        anchors.fill: parent
        enabled: !layer.closing
        acceptedButtons: Qt.AllButtons
        Accessible.role: Accessible.Button
        Accessible.name: "Dismiss"
        onClicked: layer.dismiss()
        onWheel: (wheel) => { wheel.accepted = true }
    }

    Item {
        id: slotItem
        objectName: "playerPanelSlot"
        readonly property real placeX: layer.width - width - layer.margin
        width: Math.min(layer.maxWidth, layer.width * 0.46)
        height: layer.panel ? Math.min(layer.panel.implicitHeight, layer.height - 2 * layer.margin) : 0
        x: placeX + (1 - layer.progress) * 0.06 * width
        y: (layer.height - height) / 2
        opacity: layer.progress

        // Taps on the card's own surface stay on the card.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            onWheel: (wheel) => { wheel.accepted = true }
        }
        onChildrenChanged: {
            const p = children.length > 1 ? children[1] : null
            if (p) {
                p.width = Qt.binding(() => slotItem.width)
                p.height = Qt.binding(() => slotItem.height)
            }
        }
    }
}
