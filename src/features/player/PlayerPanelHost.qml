import QtQuick
import Quintaro.Theme

// Shows one modal panel over the player: a black barrier at 50 % that dismisses it, the panel
// centred and no wider than asked. close(result) ends it with a result; the barrier and Esc end
// it with none.
Item {
    id: host
    visible: opacity > 0
    opacity: shown ? 1 : 0
    Behavior on opacity { enabled: !Motion.animationsOff; NumberAnimation { duration: 220 } }

    property bool shown: false
    property real maxWidth: 440
    readonly property Item panel: loader.item
    signal closed(var result)

    function open(component, width) {
        maxWidth = width || 440
        loader.sourceComponent = component
        shown = true
        loader.forceActiveFocus()
    }
    function close(result) {
        if (!shown)
            return
        shown = false
        loader.sourceComponent = null
        closed(result === undefined ? null : result)
    }

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.5)
        MouseArea {
            objectName: "playerPanelBarrier"
            anchors.fill: parent
            enabled: host.shown
            Accessible.name: "Dismiss"
            onClicked: host.close()
        }
    }
    Loader {
        id: loader
        anchors.centerIn: parent
        width: Math.min(host.maxWidth, host.width - 32)
        height: item ? Math.min(item.implicitHeight, host.height - 32) : 0
        focus: true
        Keys.onEscapePressed: host.close()
        Keys.onShortcutOverride: (event) => { event.accepted = event.key === Qt.Key_Escape }
    }
}
