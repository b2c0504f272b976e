import QtQuick
import Quintaro.Theme

// A cross-fade switcher: whenever `key` changes, the pane for the new key fades in (ease-out)
// over the one it replaces, which fades out (ease-in) and then goes; under reduced motion the
// swap is at once. `pane` is the current pane's component; a change of it under the same key
// changes the current pane in place. Its height is the current pane's.
Item {
    id: root
    property string key
    property Component pane
    property bool active: true
    property int duration: 220
    property Item current: null
    property string shownKey
    property bool ready: false

    implicitHeight: current ? current.implicitHeight : 0

    // Run once both the key and the pane have followed a change of the state behind them, in
    // whatever order they did.
    function settle() {
        if (!ready)
            return
        if (!active) {
            entries.clear()
            current = null
            shownKey = ""
            return
        }
        if (current && key === shownKey) {
            if (current.sourceComponent !== pane)
                current.sourceComponent = pane
            return
        }
        shownKey = key
        if (Motion.animationsOff) {
            entries.clear()
            current = null
        } else {
            for (let i = 0; i < entries.count; ++i)
                entries.setProperty(i, "leaving", true)
        }
        entries.append({ leaving: false })
    }
    onKeyChanged: Qt.callLater(settle)
    onPaneChanged: Qt.callLater(settle)
    onActiveChanged: Qt.callLater(settle)
    Component.onCompleted: {
        ready = true
        settle()
    }

    ListModel { id: entries }

    Repeater {
        model: entries
        Loader {
            id: loader
            required property int index
            required property bool leaving
            width: root.width
            enabled: !leaving
            z: leaving ? 0 : 1
            opacity: 0
            Component.onCompleted: {
                sourceComponent = root.pane
                if (!leaving)
                    root.current = loader
                opacity = 1
            }
            onLeavingChanged: if (leaving) opacity = 0
            onOpacityChanged: {
                if (leaving && opacity === 0)
                    Qt.callLater(() => {
                        if (loader.leaving && loader.index >= 0 && loader.index < entries.count)
                            entries.remove(loader.index)
                    })
            }
            Behavior on opacity {
                enabled: !Motion.animationsOff
                NumberAnimation {
                    duration: root.duration
                    easing.type: loader.leaving ? Easing.InCubic : Easing.OutCubic
                }
            }
        }
    }
}
