import QtQuick
import Quintaro.Widgets
import Quintaro.Theme

// The modal question before a destructive action. Only the confirm action answers true.
FocusScope {
    id: root
    anchors.fill: parent
    property string title
    property string message
    property string confirmLabel
    property var answerCallback: undefined
    property bool answered: false
    property Item restoreFocus: null
    // Once, with the answer; the navigator that holds the dialog as a route hears it here.
    signal closed(var value)

    function answer(ok) {
        if (answered)
            return
        answered = true
        if (restoreFocus)
            restoreFocus.forceActiveFocus()
        root.closed(ok)
        if (typeof answerCallback === "function")
            answerCallback(ok)
        root.destroy()
    }
    // Closed by its navigator (Esc, back, a page opened over everything): no.
    function dismiss() { answer(false) }

    Component.onCompleted: {
        restoreFocus = Window.activeFocusItem
        forceActiveFocus()
    }
    Keys.onEscapePressed: answer(false)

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
        id: dialog
        objectName: "confirmDialog"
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
                width: parent.width
                text: root.title
                font: AppTypography.head(17, { weight: 600 })
                color: AppColors.fg
                wrapMode: Text.Wrap
            }
            AppText {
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
                    objectName: "cancelAction"
                    width: cancelText.implicitWidth + 24
                    height: 40
                    pressedScale: 0.97
                    Accessible.name: cancelText.text
                    onTap: root.answer(false)
                    AppText {
                        id: cancelText
                        anchors.centerIn: parent
                        text: "Cancel"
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
                    AppText {
                        id: confirmText
                        anchors.centerIn: parent
                        text: root.confirmLabel
                        font: AppTypography.head(13.5, { weight: 600, letterSpacing: 0 })
                        color: AppColors.danger
                    }
                }
            }
        }
    }
}
