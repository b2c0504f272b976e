import QtQuick
import Quintaro.Widgets
import QtQuick.Templates as T
import Quintaro.Theme

// The keyboard-reachable pill button of the player's error view. Enter, Return and Space
// trigger it like a click; the focus ring is a 2 px amber border.
T.AbstractButton {
    id: root
    property string label
    property bool autofocus: false
    readonly property bool focused: activeFocus
    // Emitted on every trigger; the handler's work is not awaited.
    signal triggered()

    focusPolicy: Qt.StrongFocus
    activeFocusOnTab: true
    focus: autofocus
    implicitHeight: 42
    implicitWidth: pill.implicitWidth
    Component.onCompleted: if (autofocus) forceActiveFocus()

    Keys.onReturnPressed: root.triggered()
    Keys.onEnterPressed: root.triggered()
    // Space is the toolkit's own activation key; a click comes through the tactile wrapper.
    onClicked: root.triggered()

    Accessible.role: Accessible.Button
    Accessible.name: label

    contentItem: Tactile {
        id: pill
        pressedScale: 0.955
        implicitWidth: labelText.implicitWidth + 52
        implicitHeight: 42
        onTap: {
            root.forceActiveFocus()
            root.triggered()
        }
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
    background: null
}
