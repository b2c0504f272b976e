import QtQuick
import Quintaro.Widgets
import Quintaro.Theme

// The app's question dialog: a title, a text and two text actions. The confirm action answers
// true; the other action, a tap outside and Esc answer false.
FocusScope {
    id: root
    objectName: "appDialog"
    anchors.fill: parent
    property string title
    property string message
    property string dismissLabel
    property string confirmLabel
    // The confirm action removes something: a danger-coloured fill.
    property bool destructive: false
    property QtObject sink: null
    property bool answered: false
    property Item restoreFocus: null

    function answer(ok) {
        if (answered)
            return
        answered = true
        if (restoreFocus)
            restoreFocus.forceActiveFocus()
        if (sink)
            sink.answer(ok)
        root.destroy()
    }

    Component.onCompleted: {
        restoreFocus = Window.activeFocusItem
        forceActiveFocus()
    }
    // Esc belongs to the question, not to the window's shortcuts.
    Keys.onShortcutOverride: (event) => { event.accepted = event.key === Qt.Key_Escape }
    Keys.onEscapePressed: answer(false)
    Keys.onReturnPressed: answer(true)
    Keys.onEnterPressed: answer(true)

    Rectangle {
        objectName: "dialogBarrier"
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.54)
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            onClicked: root.answer(false)
            onWheel: (wheel) => wheel.accepted = true
        }
    }
    Rectangle {
        objectName: "appDialogCard"
        anchors.centerIn: parent
        width: Math.min(400, root.width - 80)
        height: column.height + 48
        radius: 20
        color: AppColors.sheet
        border.width: 1
        border.color: AppColors.border
        MouseArea { anchors.fill: parent }

        Column {
            id: column
            x: 24
            y: 24
            width: parent.width - 48
            spacing: 16
            AppText {
                objectName: "appDialogTitle"
                width: parent.width
                text: root.title
                font: AppTypography.head(17, { weight: 600 })
                color: AppColors.fg
                wrapMode: Text.Wrap
            }
            AppText {
                objectName: "appDialogMessage"
                width: parent.width
                text: root.message
                font: AppTypography.prose(13.5)
                lineHeightFactor: AppTypography.proseHeight
                color: AppColors.muted
                wrapMode: Text.Wrap
            }
            Row {
                anchors.right: parent.right
                spacing: 8
                Tactile {
                    objectName: "dismissAction"
                    width: dismissText.implicitWidth + 24
                    height: 40
                    pressedScale: 0.97
                    Accessible.name: dismissText.text
                    onTap: root.answer(false)
                    AppText {
                        id: dismissText
                        anchors.centerIn: parent
                        text: root.dismissLabel
                        font: AppTypography.head(13.5, { weight: 600, letterSpacing: 0 })
                        color: AppColors.muted
                    }
                }
                Tactile {
                    objectName: "confirmAction"
                    width: confirmText.implicitWidth + 24
                    height: 40
                    pressedScale: 0.97
                    Accessible.name: confirmText.text
                    onTap: root.answer(true)
                    Rectangle {
                        visible: root.destructive
                        anchors.fill: parent
                        radius: height / 2
                        color: AppColors.danger
                    }
                    AppText {
                        id: confirmText
                        anchors.centerIn: parent
                        text: root.confirmLabel
                        font: AppTypography.head(13.5, { weight: 600, letterSpacing: 0 })
                        color: root.destructive ? "#ffffff" : AppColors.accent
                    }
                }
            }
        }
    }
}
