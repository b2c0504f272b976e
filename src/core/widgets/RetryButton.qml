import QtQuick
import Quintaro.Widgets
import Quintaro.Theme

// The keyboard-reachable pill button of the player's error view. Enter, Return and Space
// trigger it like a click, and a click focuses it; its focus ring is its own 2 px amber border.
Tactile {
    id: root
    property string label
    property bool autofocus: false
    readonly property bool focused: activeFocus
    // Emitted on every trigger; the handler's work is not awaited.
    signal triggered()

    focusPolicy: Qt.StrongFocus
    focus: autofocus
    focusRing: false
    implicitHeight: 42
    implicitWidth: labelText.implicitWidth + 52
    pressedScale: 0.955
    Component.onCompleted: if (autofocus) forceActiveFocus()
    onTap: {
        root.forceActiveFocus()
        root.triggered()
    }

    Accessible.name: label

    Rectangle {
        objectName: "retryPill"
        anchors.fill: parent
        radius: height / 2
        color: AppColors.card
        border.width: root.focused ? 2 : 1
        border.color: root.focused ? AppColors.accent : AppColors.border
        AppText {
            id: labelText
            anchors.centerIn: parent
            text: root.label
            font: AppTypography.head(14, { weight: 600, letterSpacing: 0 })
            color: AppColors.fg
        }
    }
}
