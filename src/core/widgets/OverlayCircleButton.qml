import QtQuick
import Quintaro.Widgets
import Quintaro.Theme

// The dark translucent round button that sits on posters and backdrops. `busy` swaps the glyph
// for a spinner but does not block taps: callers ignore taps while busy.
Tactile {
    id: root
    // Icon data (see Icons); `icon` is the toolkit button's own.
    property var glyph: []
    property real size: 34
    property real iconSize: 16
    // Unset (transparent) means the default: white at 0.85 for the glyph, white for the spinner.
    property color iconColor: "transparent"
    property bool busy: false

    width: size
    height: size
    pressedScale: 0.9
    focusRadius: size / 2

    OverlayCircleFace {
        id: look
        glyph: root.glyph
        size: root.size
        iconSize: root.iconSize
        iconColor: root.iconColor
        busy: root.busy
        OverlayFaceSpinner {
            face: look
        }
    }
}
