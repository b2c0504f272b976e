import QtQuick
import QtQuick.Templates as T
import Quintaro.Theme
import Quintaro.Widgets

// One input row of the sign-in page: a leading icon, the text input and an optional trailing
// view (the password's visibility toggle).
Rectangle {
    id: root

    property alias text: input.text
    property string hint
    property var icon: []
    property bool obscure: false
    property int inputHints: Qt.ImhNone
    // The trailing view, when there is one.
    property Component trailing: null
    // With a submit action the keyboard's action is "go" and Enter submits; otherwise "next".
    property bool submits: false
    readonly property alias input: input

    signal submitted()
    signal next()

    implicitHeight: 52
    radius: 14
    color: AppColors.card
    border.width: 1
    border.color: AppColors.border

    AppIcon {
        id: lead
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        icon: root.icon
        size: 18
        color: AppColors.muted
        strokeWidth: 1.8
    }

    T.TextField {
        id: input
        objectName: "input"
        anchors.left: lead.right
        anchors.leftMargin: 12
        anchors.right: trailingView.active ? trailingView.left : parent.right
        anchors.rightMargin: trailingView.active ? 8 : 16
        anchors.verticalCenter: parent.verticalCenter
        padding: 0
        // The input fills the row's height, so a click anywhere across it lands in the text.
        height: root.height
        verticalAlignment: TextInput.AlignVCenter
        background: null
        font: AppTypography.prose(15)
        color: AppColors.fg
        selectionColor: AppTheme.selectionColor
        selectedTextColor: AppColors.fg
        selectByMouse: true
        echoMode: root.obscure ? TextInput.Password : TextInput.Normal
        passwordCharacter: "•"
        inputMethodHints: root.inputHints | (root.obscure ? (Qt.ImhSensitiveData | Qt.ImhNoPredictiveText) : Qt.ImhNone)
        EnterKey.type: root.submits ? Qt.EnterKeyGo : Qt.EnterKeyNext
        cursorDelegate: Rectangle {
            width: 1.5
            color: AppColors.accent
            visible: input.activeFocus && input.cursorVisible
        }
        onAccepted: root.submits ? root.submitted() : root.next()

        AppText {
            anchors.fill: parent
            verticalAlignment: Text.AlignVCenter
            text: root.hint
            font: input.font
            color: AppColors.alpha(AppColors.muted, 0.6)
            elide: Text.ElideRight
            visible: input.length === 0 && input.preeditText === ""
        }
    }

    Loader {
        id: trailingView
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        active: root.trailing !== null
        sourceComponent: root.trailing
    }
}
